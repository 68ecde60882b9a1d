// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutputSelector.h"

#include "ControlPlacing.h"

#include <QRadioButton>

// Makes one radio button per row of a small table, files it under its Output value and turns its
// toggled signal into outputChosen. A change of choice toggles two buttons, and the one going off
// is ignored.
OutputSelector::OutputSelector(QWidget* parent) : CaptionFrame(QStringLiteral("Output"), parent)
{
    struct Choice {
        Output output;
        const char* caption;
        const char* name;
        int left, width;
    };
    const Choice choices[] = {
        {Output::Audio, "Audio", "outputAudio", 240, 735},
        {Output::Detector, "DET", "outputDetector", 1200, 735},
        {Output::Iq, "IQ", "outputIq", 2040, 495},
    };
    for (const Choice& c : choices) {
        auto* button = Place(new QRadioButton(QString::fromLatin1(c.caption), this), QString::fromLatin1(c.name),
                             c.left, 240, c.width, 255);
        // button() looks up by the same cast, so Output's values must stay within 0 to 2.
        buttons_[static_cast<std::size_t>(c.output)] = button;
        connect(button, &QRadioButton::toggled, this, [this, output = c.output](bool on) {
            if (on)
                emit outputChosen(output);
        });
    }
}
