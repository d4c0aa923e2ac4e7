#pragma once

class QObject;
class QWidget;

namespace qv {

// Screen readers need a name for every control. Most controls carry one already in what a sighted user
// reads: a button's caption or hint, a field's label, a list's heading. Each window, as it is shown, gives
// every control without a name of its own the name its surroundings show, and its hint as the description.
void nameControls(QWidget* window);

// Names the controls of every window of the program as it is shown (once, on the application).
void nameControlsOfEveryWindow(QObject* application);

} // namespace qv
