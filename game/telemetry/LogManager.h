#pragma once
// Game event facade.
// TODO(game event schema): stand-in; the menu interaction event only writes an information line
// "Interact_With_Menu choice=<choice> reward=<reward> value=<value>" until the event channels exist.
#include <string>

class LogManager {
public:
    static void Log_InteractWithMenu(const std::string& choice, const std::string& reward, int value);
};
