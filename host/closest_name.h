// The name a mistyped one was most likely meant to be, for the hosts' "did
// you mean" line after an unknown command or help topic. Each host holds the
// names it suggests from (docs/command_names.h, written from the table).
#pragma once

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

namespace kestrix_host {

// The edits (insertions, deletions, substitutions, swaps of neighbours) that
// turn a into b, letters of either case the same.
inline std::size_t edit_distance(const std::string &a_typed, const std::string &b_typed) {
    std::string a = a_typed, b = b_typed;
    for (std::string *s : {&a, &b})
        std::transform(s->begin(), s->end(), s->begin(), [](unsigned char c) { return std::tolower(c); });
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// The candidate nearest to typed, at most a third of typed's length away (at
// least one edit, and typed in another case is none); the first of equals;
// "" when none is that near.
template <typename Names>
std::string closest_name(const std::string &typed, const Names &candidates) {
    std::size_t allowed = std::max<std::size_t>(1, typed.size() / 3), best = allowed + 1;
    std::string found;
    for (const std::string name : candidates) {
        std::size_t distance = edit_distance(typed, name);
        if (distance < best) best = distance, found = name;
    }
    return found;
}

// The name in the plug-in's message for a command it does not know
// ("NAME: Unimplemented."); "" for any other message.
inline std::string unknown_command(const std::string &message) {
    static const std::string unknown = ": Unimplemented.";
    if (message.size() <= unknown.size() ||
        message.compare(message.size() - unknown.size(), unknown.size(), unknown) != 0)
        return "";
    return message.substr(0, message.size() - unknown.size());
}

}  // namespace kestrix_host
