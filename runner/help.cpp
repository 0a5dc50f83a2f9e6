#include "help.h"

#include <cstring>

namespace kestrix_run {

std::optional<std::string> help_topic(const std::vector<token> &tokens) {
    std::vector<const token *> words;
    for (const token &t : tokens)
        if (t.kind != token::kind_t::line_end) words.push_back(&t);
    if (!words.empty() && words.back()->kind == token::kind_t::symbol && words.back()->spelling == ";") words.pop_back();
    if (words.empty() || words.size() > 2 || words[0]->kind != token::kind_t::name || words[0]->spelling != "help")
        return std::nullopt;
    if (words.size() == 1) return std::string();
    if (words[1]->kind != token::kind_t::name) return std::nullopt;
    return words[1]->spelling;
}

std::optional<std::string> help_text(const std::string &topic) {
    for (std::size_t k = 0; k < help_topic_count; ++k)
        if (topic == help_topics[k].topic) return std::string(help_topics[k].text);
    return std::nullopt;
}

}  // namespace kestrix_run
