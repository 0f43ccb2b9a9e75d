// The four lines of the speed test, each a positive whole rate per second, one after another.
#pragma once

#include <cctype>
#include <string>

namespace speed_lines {

inline bool positive_rate(const std::string& line, const std::string& label) {
    if (line.compare(0, label.size(), label) != 0) return false;
    std::string rate = line.substr(label.size());
    if (rate.size() < 3 || rate.compare(rate.size() - 2, 2, "/s") != 0) return false;
    rate.erase(rate.size() - 2);
    for (char c : rate)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return rate[0] != '0';
}

// True when `text` holds the four lines from its offset `at` on.
inline bool four_rates_at(const std::string& text, size_t at) {
    static const char* const kLabels[] = {"Movegen speed: ", "Make+unmake speed: ", "Movecycle speed: ", "Eval speed: "};
    for (const char* label : kLabels) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos || !positive_rate(text.substr(at, end - at), label)) return false;
        at = end + 1;
    }
    return true;
}

inline bool four_rates(const std::string& text) {
    size_t at = text.find("Movegen speed: ");
    return at != std::string::npos && four_rates_at(text, at);
}

}  // namespace speed_lines
