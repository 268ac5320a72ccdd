/*
 * Answers the local date from an override when one is set, else from the system clock.
 */
#include "engine/platform/Clock.h"

#include <ctime>

namespace engine {

namespace {

std::optional<LocalDate>& fixedDate() {
    static std::optional<LocalDate> date;
    return date;
}

}  // namespace

LocalDate localDate() {
    if (fixedDate())
        return *fixedDate();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!::localtime_r(&now, &local))
        return {};
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 give January 2024.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void setFixedDate(std::optional<LocalDate> date) {
    fixedDate() = date;
}

}  // namespace engine
