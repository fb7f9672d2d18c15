// Every kind of schema object, for the code that works with all of them.
#pragma once

#include "schema/customobject.h"
#include "schema/databaseupdate.h"
#include "schema/domain.h"
#include "schema/enumeration.h"
#include "schema/relationship.h"
#include "schema/sequence.h"
#include "schema/sqlscript.h"
#include "schema/storedproc.h"
#include "schema/tabledefinition.h"
#include "schema/triggerdefinition.h"
#include "schema/viewdefinition.h"
