#pragma once
// What the song-request popup shows: its title, subtitle and submit button label.
#include <string>

namespace Nuvo::Keyrun {

struct FeedbackDataModel {
    std::string title;
    std::string subtitle;
    std::string buttonLabel;
    std::string type;  // not read
};

}  // namespace Nuvo::Keyrun
