// Every handler the command table names, from the header of its command
// group. Each runs one form of its command: dispatch has checked the
// argument count.
#pragma once

#include "building.h"
#include "files.h"
#include "handles.h"
#include "queries.h"
#include "settings.h"
#include "solving.h"
#include "structure.h"
