// Every kind of schema object, for the code that works with all of them.
#pragma once

#include "schema/model/customobject.h"
#include "schema/model/databaseupdate.h"
#include "schema/model/domain.h"
#include "schema/model/enumeration.h"
#include "schema/model/relationship.h"
#include "schema/model/sequence.h"
#include "schema/model/sqlscript.h"
#include "schema/model/storedproc.h"
#include "schema/model/tabledefinition.h"
#include "schema/model/triggerdefinition.h"
#include "schema/model/viewdefinition.h"
