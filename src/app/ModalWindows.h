// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Closes every modal dialog and message box that is open, innermost first, as if the user
// had cancelled each: a quit that cannot wait for the user does not wait for a box.
void CloseModalWindows();
