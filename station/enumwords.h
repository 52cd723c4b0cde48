#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <cstddef>

namespace tablino {

// An enum value and what it is called: one word, or a struct of words where the value is named in
// several places (the log, the status line, a file name).
template <typename Enum, typename Words = const char*> struct Named {
    Enum value;
    Words words;
};

// A table of names lists every value of its enum once, in the enum's order, so that a value finds its
// words by its position; each table checks that with static_assert(inEnumOrder(table)).
template <typename Enum, typename Words, std::size_t count>
constexpr bool inEnumOrder(const std::array<Named<Enum, Words>, count>& table) {
    for (std::size_t position = 0; position < count; ++position) {
        if (static_cast<std::size_t>(table[position].value) != position)
            return false;
    }
    return true;
}

template <typename Enum, typename Words, std::size_t count>
constexpr const Words& wordsOf(const std::array<Named<Enum, Words>, count>& table, Enum value) {
    const auto position = static_cast<std::size_t>(value);
    Q_ASSERT(position < count);
    return table[position].words;
}

// The word a table gives `value`; with `which`, the one of its words that `which` names.
template <typename Enum, std::size_t count>
QString wordOf(const std::array<Named<Enum>, count>& table, Enum value) {
    return QString::fromUtf8(wordsOf(table, value));
}
template <typename Enum, typename Words, std::size_t count>
QString wordOf(const std::array<Named<Enum, Words>, count>& table, Enum value, const char* Words::*which) {
    return QString::fromUtf8(wordsOf(table, value).*which);
}

} // namespace tablino
