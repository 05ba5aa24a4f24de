#pragma once

#include <string>
#include <string_view>

#include "rbbs/rbbs_message_file.h"

// The lines the reply run shows and logs for each reply.
namespace lark {

// "Conf: " + name (at least 10 wide) + "To: " + to + "  Re: " + subject,
// trailing blanks removed, " (PVT)" for a private message.
std::string ReplySummaryLine(std::string_view conference_name, std::string_view to,
                             std::string_view subject, bool is_private);

// Shows the summary line of a posted message in BrightCyan and logs it.
void ShowPostedSummary(const RbbsMessageHeader& header);
void ShowSummary(const std::string& line);

// The current conference's message base had no room for the reply.
void ReportFullBase();

// Why the last post failed, in the words its report logged, kept until the
// reply run takes it to name it beside the reply that was not posted.
void NotePostFailure(std::string why);
// The last note, cleared; empty when no report made one.
std::string TakePostFailure();

}  // namespace lark
