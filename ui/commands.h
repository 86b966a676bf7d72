#pragma once

// The window's two commands, written once for every toolkit.

#include "ui/form1_view.h"

namespace kargomer::ui {

// Reads the five entries, shows each warning in turn, then writes the pipe
// count and the tonnage, each with its tooltip. An entry that cannot be
// calculated with changes nothing: the user is told which box to mend and
// finds it focused, its text selected to be typed over.
void Calculate(Form1View& view);

// Gives the result boxes the tooltips of the results the window opens with.
void ExplainInitialResults(Form1View& view);

// Tells what the program is for.
void About(Form1View& view);

// Runs the command of the button pressed; other controls have none.
void Press(Form1View& view, Control button);

}  // namespace kargomer::ui
