// The test of a comparison for values of custom properties that mean the
// same though their texts differ.
#pragma once

#include <QString>

#include <functional>

class TSchemaCollectionItem;

// Whether two texts of the property PropName of two objects mean the same,
// though they differ (a custom flag at its default and no value, a name
// written without quotes and the name the engine folds it to), as the caller
// of a comparison knows it: an engine profile.
using TValuesAlike = std::function<bool(const TSchemaCollectionItem *A, const QString &ValueA,
                                        const TSchemaCollectionItem *B, const QString &ValueB,
                                        const QString &PropName)>;
