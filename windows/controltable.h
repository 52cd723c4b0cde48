#pragma once

#include "windowplacement.h"

#include <QComboBox>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <initializer_list>
#include <type_traits>

namespace tablino {

// Where a control sits, in twips from the top-left of its window's inside, and its fixed caption.
// Written in a table as one flat row, {caption, left, top, width, height}, hence not explicit.
struct ControlPlace {
    constexpr ControlPlace(const char* caption, int left, int top, int width, int height)
        : caption(caption)
        , rect{left, top, width, height} {}

    const char* caption; // UTF-8; nullptr for controls whose content is set later
    TwipsRect rect;
};

// One row of a window's control table: the control's object name (tests and tools find it by that),
// the member of the window's control set that holds it (nullptr for a caption nothing changes), and
// its place.
template <typename Controls, typename Widget> struct ControlEntry {
    const char* objectName;
    Widget* Controls::*member;
    ControlPlace place;
};

// Builds every control of a table: created inside the window, named, captioned, placed in twips.
// Labels always show their text as plain text, whatever it holds.
template <typename Controls, typename Widget, std::size_t N>
void createControls(QWidget* window, Controls& controls, const ControlEntry<Controls, Widget> (&table)[N]) {
    for (const ControlEntry<Controls, Widget>& entry : table) {
        auto* widget = new Widget(window);
        widget->setObjectName(QLatin1String(entry.objectName));
        if constexpr (std::is_base_of_v<QLabel, Widget>)
            widget->setTextFormat(Qt::PlainText);
        if constexpr (!std::is_base_of_v<QComboBox, Widget>) {
            if (entry.place.caption)
                widget->setText(QString::fromUtf8(entry.place.caption));
        }
        placeChildInTwips(widget, entry.place.rect);
        if (entry.member)
            controls.*entry.member = widget;
    }
}

// Tab moves through `chain` in this order.
inline void setTabChain(std::initializer_list<QWidget*> chain) {
    QWidget* previous = nullptr;
    for (QWidget* next : chain) {
        if (previous)
            QWidget::setTabOrder(previous, next);
        previous = next;
    }
}

} // namespace tablino
