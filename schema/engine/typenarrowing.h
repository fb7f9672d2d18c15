// Whether a column's new type keeps every value its old type may hold:
// engines that change a column's type in place refuse a narrower one, and
// the table is rebuilt through a copy of its rows instead.
#pragma once

class TDBEngineProfile;
class TDomain;
class TFieldDefinition;

// Whether New may not hold a value of Old: a character type shorter than
// before, a smaller integer, an exact number of fewer digits before or after
// its point, or a type of another kind than a character type long enough
// for any integer. A column of a domain has the domain's type; one that
// keeps its domain changes with the domain, apart.
bool TypeNarrows(const TDBEngineProfile &Profile, const TFieldDefinition &Old,
                 const TFieldDefinition &New);
// The same of a domain's type.
bool TypeNarrows(const TDBEngineProfile &Profile, const TDomain &Old, const TDomain &New);
