#pragma once
// One run's counts, read by the continue popup and the result screen: "Score" (the run score) and
// "Star" (stars and crowns reached: 1 to 3 stars, 4 to 6 crowns). Other keys read 0. Main thread only.
#include <string>
#include <unordered_map>

class Counter {
public:
    static constexpr const char* KeyScore = "Score";
    static constexpr const char* KeyHeart = "Heart";
    static constexpr const char* KeyBonus = "Bonus";
    static constexpr const char* KeyStar = "Star";
    static constexpr const char* KeyCrown = "Crown";

    // Adds value under key (creating it) and answers the new total.
    static int Count(const std::string& key, int value);
    // 0 for an absent key.
    static int GetQuantity(const std::string& key);
    // Empties both maps and sets bad to 0.
    static void Clear();
    // note[keyId] = score and bad + 1.
    static void AddNote(const std::string& keyId, int score);
    static void Remove(const std::string& key);

    static std::unordered_map<std::string, int>& CountData();
    static std::unordered_map<std::string, int>& Notes();
    static int& Bad();
};
