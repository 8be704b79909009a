#pragma once

#include <functional>

class QWidget;

// Runs a window's command; a failing statement or an unreadable template or
// file is shown as an error box over the window, which stays as it was.
void runReported(QWidget *window, const std::function<void()> &action);
