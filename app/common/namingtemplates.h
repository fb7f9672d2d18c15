// The naming templates: the default name of each kind of new object, as a
// text with tags ("FK_<Table_Name>") that the document module expands. The
// templates are the defaults of one property set ("DovNamingProps"), one
// string property per naming key, so that the options and each schema can
// override them ("Key=Template;Key=Template").
#pragma once

#include "app/common/export.h"

#include <QString>

class TComponent;
class TDovProperties;

inline const QString SNamingPropsName = QStringLiteral("DovNamingProps");

// Makes the naming set as a component of Owner, with the built-in templates.
ORVANE_APP_COMMON_EXPORT TDovProperties *CreateNamingProps(TComponent *Owner);

// Merges "Key=Template" lines, separated by ";", into the set's defaults;
// an empty text changes nothing.
ORVANE_APP_COMMON_EXPORT void MergeNameTemplates(TDovProperties *NamingProps, const QString &Text);

// The set back to its built-in templates.
ORVANE_APP_COMMON_EXPORT void ResetNameTemplates(TDovProperties *NamingProps);
