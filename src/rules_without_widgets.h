#pragma once
// Forced into every source of the rule libraries and their tests: rule code takes values
// and returns values and never meets a widget. Every widget header of Qt starts from the
// header whose guard is defined here, so a widget header included into rule code stops
// the build; a widget used anyway would not link, as the rule tests link no widgets.
#define QTWIDGETSGLOBAL_H
