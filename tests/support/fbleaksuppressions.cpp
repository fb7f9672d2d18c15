// Under the leak sanitizer: the client library keeps its character set
// converters in memory of its own pool, which the leak checker does not
// scan, so they look leaked at exit. They are allocated once per process.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfbclient.so\n"
           "leak:__gconv_lookup_cache\n";
}
