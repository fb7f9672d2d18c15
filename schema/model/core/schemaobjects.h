// Every kind of schema object, for the code that works with all of them.
#pragma once

#include "schema/model/core/databaseupdate.h"
#include "schema/model/objects/customobject.h"
#include "schema/model/objects/domain.h"
#include "schema/model/objects/enumeration.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/sequence.h"
#include "schema/model/objects/sqlscript.h"
#include "schema/model/objects/storedproc.h"
#include "schema/model/objects/tabledefinition.h"
#include "schema/model/objects/triggerdefinition.h"
#include "schema/model/objects/viewdefinition.h"
