#pragma once
// The local date the game sees (daily quests). Play reads the system clock; tests and
// `--date` fix it.

#include <optional>

namespace engine {

struct LocalDate {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    bool operator==(const LocalDate&) const = default;
};

LocalDate localDate();
// Fixes the date; nullopt goes back to the system clock.
void setFixedDate(std::optional<LocalDate> date);

}  // namespace engine
