#pragma once

#include "sheets/twips.h"

#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QString>

#include <type_traits>

// Where a control sits, in twips from the top-left of its window's inside, and its fixed caption.
struct ControlPlace {
    const char* caption = nullptr; // UTF-8; nullptr for controls whose content is set later
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// One row of a window's control table: the member that holds the control, and its place.
template <typename Form, typename Widget> struct ControlEntry {
    Widget* Form::*member;
    ControlPlace place;
};

// Builds every control of a table: created inside the form, captioned, placed in twips. Labels
// always show their text as plain text, whatever it holds.
template <typename Form, typename Widget, std::size_t N>
void createControls(Form* form, const ControlEntry<Form, Widget> (&table)[N]) {
    for (const ControlEntry<Form, Widget>& entry : table) {
        auto* widget = new Widget(form);
        if constexpr (std::is_base_of_v<QLabel, Widget>)
            widget->setTextFormat(Qt::PlainText);
        if constexpr (!std::is_base_of_v<QComboBox, Widget>) {
            if (entry.place.caption)
                widget->setText(QString::fromUtf8(entry.place.caption));
        }
        placeChildInTwips(widget, entry.place.left, entry.place.top, entry.place.width, entry.place.height);
        form->*entry.member = widget;
    }
}

// Keeps the platform's dialog font, a little smaller where needed, so that every caption the window
// shows when it is built (labels, check boxes, buttons) fits its fixed control.
void fitFontToCaptions(QWidget* window);

// The light grey (224, 224, 224) of TABLINO's windows; labels and check boxes inside share it,
// text fields keep their white.
void paintLightGrey(QWidget* window);

// The main window's 16 x 16 icon and the printing notice's 32 x 32 one, drawn here.
QIcon mainWindowIcon();
QIcon noticeIcon();
