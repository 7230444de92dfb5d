#pragma once
// The binder's former name, until the tests that include it name sheet_binder.h.
#include "record/window/sheet_binder.h"
