#pragma once
// Game event facade.
// TODO(game event schema): stand-in; each event only writes an information line until the event
// channels exist: "Interact_With_Menu choice=<choice> reward=<reward> value=<value>",
// "Game_Start menu=<menu>".
#include <string>

class LogManager {
public:
    static void Log_InteractWithMenu(const std::string& choice, const std::string& reward, int value);
    // A song starts; menu names the screen it was started from.
    static void Log_GameStart(const std::string& menu);
};
