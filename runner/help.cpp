/*
 * Recognizes the help statement from its tokens and looks up its text in the topic table.
 * help_topic tells whether a statement is help at all, help_text finds a text by exact name, and
 * the two closest functions search the known names for a near spelling.
 */
#include "help.h"

#include <cstring>

#include "closest_name.h"

namespace kestrix_run {

std::optional<std::string> help_topic(const std::vector<token> &tokens) {
    std::vector<const token *> words;
    for (const token &t : tokens)
        if (t.kind != token::kind_t::line_end) words.push_back(&t);
    if (!words.empty() && words.back()->kind == token::kind_t::symbol && words.back()->spelling == ";") words.pop_back();
    // 'help = 3' has three words and so is no help statement.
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

std::string closest_topic(const std::string &topic) {
    std::vector<std::string> topics;
    // The empty topic, that of plain 'help', is no name to suggest.
    for (std::size_t k = 0; k < help_topic_count; ++k)
        if (*help_topics[k].topic) topics.emplace_back(help_topics[k].topic);
    return kestrix_host::closest_name(topic, topics);
}

std::string closest_command(const std::string &name) {
    if (name.empty()) return "";
    static const char *const names[] = {
#include "../docs/command_names.h"
    };
    return kestrix_host::closest_name(name, names);
}

}  // namespace kestrix_run
