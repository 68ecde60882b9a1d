// SPDX-License-Identifier: GPL-3.0-or-later
#include "UsbIdentity.h"

// Joins the identity into one line for the user, leaving out empty parts: codes alone give
// "0403:6001".
std::string UsbIdentity::describe() const
{
    std::string text = vendor + ":" + product;
    for (const std::string* part : {&manufacturer, &name})
        if (!part->empty())
            text += " " + *part;
    if (!serial.empty())
        text += ", serial " + serial;
    return text;
}
