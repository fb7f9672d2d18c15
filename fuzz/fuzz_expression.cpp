// Expressions of filters: parsed and evaluated with a few identifiers bound.
#include "fuzzsupport.h"

#include "data/expr/evaluator.h"

namespace {

// Runs the input as an expression in which every identifier has a value: a name of odd length
// gives its own text and one of even length its length, so PRICE is 'PRICE' and NAME is 4.
class TFuzzContext : public TExpressionContext
{
public:
    void GetIdentValue(void *, const QString &Name, TVariant &Value) const override
    {
        Value = Name.size() % 2 ? TVariant(Name) : TVariant(int(Name.size()));
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    static const TFuzzContext context;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(Data), qsizetype(Size));
    Guarded([&] {
        TEvaluator evaluator(text, &context, nullptr);
        evaluator.Evaluate();
    });
    return 0;
}
