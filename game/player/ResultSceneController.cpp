/*
 * Turns an ended run into a result each time the screen is enabled: OnEnable clears the state of
 * an earlier visit, and ShowSongResult reads the counters, stores the records and starts the
 * payouts. Update then drives both payouts frame by frame: diamonds are credited here, while XP is
 * handed to the level bar, which takes one payout at a time. Coroutines on the scheduler time the
 * badge, the button clips and the unlock check, and each looks at its weak self reference again
 * after waiting. The player level has to be taken before any XP is handed over, because the unlock
 * check compares against it. Replay and Menu share one exit that waits for the interstitial's
 * answer and then sets isNavigatingAway, which stops the unlock check and further exits.
 */
#include "game/player/ResultSceneController.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <utility>

#include "framework/ads/AdsHelper.h"
#include "game/ads/AdsManager.h"
#include "game/foundation/Message.h"
#include "game/foundation/MessageBus.h"
#include "game/foundation/ScreenLook.h"
#include "game/foundation/ZibUtilities.h"
#include "game/play/Counter.h"
#include "game/play/GameConsts.h"
#include "game/play/LevelDataModel.h"
#include "game/play/MidiPlayer.h"
#include "game/player/AchievementHelper.h"
#include "game/player/GameManager.h"
#include "game/player/GamePlayerPrefs.h"
#include "game/player/GameRecord.h"
#include "game/player/HighScoreManager.h"
#include "game/player/LivesManager.h"
#include "game/player/PlayerLevelManager.h"
#include "game/player/ProfileHelper.h"
#include "game/player/SessionDataModel.h"
#include "game/screens/NewlyUnlockedSongModel.h"
#include "game/screens/ProjectConstants.h"
#include "game/screens/SceneManager.h"
#include "game/screens/SongItemView.h"
#include "game/telemetry/AnalyticsHelper.h"
#include "game/telemetry/LogManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reset.h"
#include "platform/engine/Time.h"
#include "platform/ui/Localization.h"
#include "platform/ui/SceneNavigator.h"
#include "platform/ui/Scheduler.h"
#include "platform/ui/Tween.h"

namespace Nuvo::Keyrun {

namespace {

using Nuvo::Utils::AnalyticsHelper;
using Nuvo::Utils::LivesManager;
using Nuvo::Utils::MessageBus::Message;
using Nuvo::Utils::MessageBus::MessageBus;
using Nuvo::Utils::MessageBus::MessageBusType;
using Scenes = ProjectConstants::Scenes;

void DefaultPlayNote(int note) { MidiPlayer::Instance()->PlayPianoNote(note, -1); }

// The two long-lived announcements of the screen.
const std::shared_ptr<Message>& UserDataChanged() {
    // Built on first use and then shared, so repeated announcements reuse one message object.
    static const auto message = std::make_shared<Message>(MessageBusType::UserDataChanged);
    return message;
}
const std::shared_ptr<Message>& GameDataChanged() {
    static const auto message = std::make_shared<Message>(MessageBusType::GameDataChanged);
    return message;
}

// Null when there is no session, no current level or no song in it. The pointer is borrowed from
// the level's data, so use it at once and don't store it across frames.
SongDataModel* CurrentSong() {
    auto* session = GameManager::Instance()->SessionData();
    if (!session || !session->currentLevel) return nullptr;
    return session->currentLevel->songData.get();
}

void SetActive(engine::GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

// "1.5", "2", "1.25".
std::string MultiplierText(float multiplier) {
    // Working in whole hundredths keeps float noise out of the text. 1.5 becomes 150, so "1" plus
    // a rest of 50 gives "1.5" with the trailing zero dropped; 1.05 becomes 105, and the rest of 5
    // gives "1.05" with its leading zero kept.
    const int hundredths = static_cast<int>(std::lround(multiplier * 100));
    std::string text = std::to_string(hundredths / 100);
    if (const int rest = hundredths % 100; rest != 0) {
        text += '.';
        text += static_cast<char>('0' + rest / 10);
        if (rest % 10) text += static_cast<char>('0' + rest % 10);
    }
    return text;
}

// Initialising this constant registers the callback while the program loads. A test that replaced
// playNote thus gets the default back on the next engine reset.
const bool registered = [] {
    engine::RegisterReset([] { ResultSceneController::playNote = DefaultPlayNote; });
    return true;
}();

}  // namespace

std::function<void(int note)> ResultSceneController::playNote = DefaultPlayNote;

void ResultSceneController::RegisterScene() { ui::SceneNavigator::RegisterScene(SCENE_NAME, BuildScene); }

ui::SceneController* ResultSceneController::BuildScene(engine::GameObject& layer) { return &CreateLook(layer); }

PlayerLevelManager* ResultSceneController::LevelBar() const { return PlayerLevelManager::Instance(); }

// Without a level bar the stored level is used, or 0 when none was stored, so the unlock check
// still has something to compare.
int ResultSceneController::PlayerLevelNow() const {
    if (auto* bar = LevelBar()) return bar->PlayerLevel();
    return engine::Prefs::GetInt(PlayerLevelManager::PREF_PLAYER_LEVEL, 0);
}

void ResultSceneController::OnData(const ui::SceneData&) {
    // The play screen passes itself (MainGameSceneController*); the run's counts are read from the
    // shared counters, which hold the ended run until the next one starts.
}

// The order matters: old tasks and the score tween end first, the level and the diamond rate are
// taken next, the labels are zeroed, and ShowSongResult comes near the end because it starts
// payouts that use all of these.
void ResultSceneController::OnEnable() {
    SceneController::OnEnable();
    // A fresh result: nothing of an earlier one may still act on this one.
    ui::Scheduler::Default().KillTasks(TASK_TAG);
    if (lbScore) ui::Tween::KillTarget(lbScore.Get());
    // Must stay ahead of ShowSongResult: once XP is being paid the level may already have risen,
    // and songs unlocked by this run would be missed.
    oldPlayerLevel = PlayerLevelNow();
    int scoreToCoins = ZibUtilities::GetFlightValue<int>(PlayerLevelManager::CONFIG_TABLE, "ScoreToCoins",
                                                         PlayerLevelManager::CONFIG_COLUMN, DEFAULT_SCORE_TO_COINS);
    // Zero would make the rate below infinite and a negative value would turn rewards into
    // deductions, so a bad remote value falls back to the default.
    if (scoreToCoins <= 0) {
        engine::Log::Warning("ResultUI: ScoreToCoins " + std::to_string(scoreToCoins) + " is not positive; using " +
                             std::to_string(DEFAULT_SCORE_TO_COINS));
        scoreToCoins = DEFAULT_SCORE_TO_COINS;
    }
    // With 100 points to a diamond this is 0.01, so a score of 2500 earns 25 diamonds.
    coinRewardModifier = 1.0f / static_cast<float>(scoreToCoins);
    // An automatically played run doesn't count here. The flag is cleared further down in this
    // method, so this test has to come before that.
    if (!GameConsts::isPlayAuto)
        GameRecord::SetLossCountSinceLastInterstitial(GameRecord::LossCountSinceLastInterstitial() + 1);

    isNavigatingAway = false;
    adPending_ = false;
    ++adRequest_;  // an answer that belongs to an earlier visit is dropped
    PlayButtonClip(CLIP_RESET);
    hasNewSongsUnlocked = false;
    if (lbScore) lbScore->SetText(TEXT_0);
    pendingXP_ = 0;
    // With xpPaying_ at 0 the XP label ignores whatever payout the bar may still be running for an
    // earlier result.
    xpTotal_ = xpShownBase_ = xpPaying_ = 0;
    RefreshXPLabel();
    if (lbRewardCoin) lbRewardCoin->SetText(std::string(" ") + TEXT_0);

    GameConsts::isPlayAuto = false;
    ShowSongResult();
    AchievementHelper::LogAchievement("songFinish", 1);
}

void ResultSceneController::OnDisable() {
    if (anmEffectMoveButton) anmEffectMoveButton->Stop();
    // What the run earned is not lost by leaving early: the coins in full, and boost XP still waiting for
    // the level bar at once (the bar goes on with the payout it runs).
    if (doCoinRewardTick) TickCoinReward(INFINITY);
    if (pendingXP_ > 0) {
        // The amount is zeroed as it is taken, so a later Update or OnDisable can't pay it a
        // second time.
        const int xp = std::exchange(pendingXP_, 0);
        if (auto* bar = LevelBar()) {
            bar->OnPlayerRewardXP(xp);
            engine::Prefs::Save();
        }
    }
}

// Works in the order the data needs: counters to score and marks, records, saving and announcing,
// then the timed effects, and last the payout of the score.
void ResultSceneController::ShowSongResult() {
    MidiPlayer::Instance()->SetShouldPlay(true);
    if (animatorBestScoreEffect) animatorBestScoreEffect->GetGameObject().SetActive(false);
    SetActive(boostRewardCoinPanel.Get(), false);
    isBoostReward = false;

    score = Counter::GetQuantity(Counter::KeyScore);
    const int stars = Counter::GetQuantity(Counter::KeyStar);
    // One counter carries both marks: up to 3 are stars and what goes beyond 3 are crowns. A count
    // of 2 gives 2 stars and no crown, while 5 gives 3 stars and 2 crowns.
    star = std::clamp(stars, 0, 3);
    crown = stars - 3 > 0 ? stars - 3 : 0;

    auto* profile = ProfileHelper::Instance();
    if (score <= 0) profile->SetCurrentLife(profile->CurrentLife() + 1);

    // A missing song is tolerated: the title stays empty and no record is written, but the run is
    // still logged and paid.
    SongDataModel* song = CurrentSong();
    if (!song) engine::Log::Warning("ResultUI: no current song");
    if (auto* header = songInfo.Get()) {
        header->SetTitle(song ? song->name : std::string());
        // Crowns take precedence over stars in the header. Since a crown implies 3 stars, nothing
        // is lost by showing just the crowns.
        if (crown > 0)
            header->SetNumCrowns(crown);
        else
            header->SetNumStars(star);
    }
    if (auto* label = lbScore.Get()) {
        engine::Ref<ui::Label> target(label);
        // The tween outlives this call, so the running value lives on the heap, shared by the
        // getter and the setter. A local variable would dangle as soon as the method returns.
        auto shown = std::make_shared<int>(0);
        ui::Tween::ToInt([shown] { return *shown; },
                         [shown, target](int v) {
                             *shown = v;
                             if (target) target->SetText(std::to_string(v));
                         },
                         score, SCORE_COUNT_SECONDS)
            .SetDelay(SCORE_COUNT_DELAY)
            .SetEase(ui::Ease::Linear)
            .SetUpdate(true)
            .SetLink(target);
    }

    GameManager::Instance()->StoreLastPlayLevel();

    bool newBest = false;
    const std::string storeID = song ? song->storeID : std::string();
    auto* records = HighScoreManager::Instance();
    // Crown and star records are tried only when the score itself is a new best. The song
    // achievements also need that mark's own record to have been updated, so repeating three stars
    // on the same song doesn't log them again here.
    if (song && records->UpdateHighScore(storeID, score, ScoreType::Score)) {
        newBest = true;
        if (crown > 0 && records->UpdateHighScore(storeID, crown, ScoreType::Crown) && crown == 3)
            AchievementHelper::LogAchievement("song6Stars", 1);
        if (star > 0 && records->UpdateHighScore(storeID, star, ScoreType::Star) && star == 3)
            AchievementHelper::LogAchievement("song3Stars", 1);
    }

    LogManager::Log_GameComplete(score, star, crown);
    AnalyticsHelper::LogLevelFinished(song ? song->name : std::string(), score, star, crown);

    MessageBus::Annouce(UserDataChanged());
    profile->PushUserData(true);

    // The badge occupies the best score's place, so that label is emptied. A first result of 0 may
    // count as a record, but it gets no badge.
    if (newBest) {
        if (lbHighScore) lbHighScore->SetText("");
        if (score > 0) ui::Scheduler::Default().RunTask(C_ShowNewBest(NEW_BEST_EFFECT_DELAY), ui::Segment::Update, TASK_TAG);
    } else if (lbHighScore) {
        lbHighScore->SetText(ui::Localization::Get("maingame_highscore") + " " +
                             std::to_string(records->GetHighScore(storeID, ScoreType::Score)));
    }

    // Kept for the boost, which computes its extra reward from this score after the ad has been
    // watched.
    scoreForThisSong = score;
    // Unlike the per-song achievements above, these are logged for any run that reaches three
    // marks, record or not.
    if (crown == 3) AchievementHelper::LogAchievement("turn6Stars", 1);
    if (star == 3) AchievementHelper::LogAchievement("turn3Stars", 1);
    GameManager::Instance()->SaveAchievementValue();
    MessageBus::Annouce(GameDataChanged());

    // Seconds until the buttons slide in. A new best waits longer, and once today's boosts are
    // used up there is no offer to look at, so a second is taken off: 2.5 becomes 1.5, and 1.5
    // becomes 0.5.
    float delay = newBest ? 2.5f : 1.5f;
    auto* ads = AdsManager::Instance();
    if (GameRecord::LevelRewardBoostsToday() >= ads->RVMaxRewardsBoostPerDay()) {
        SetActive(levelRewardBoostBannerUI.Get(), false);
        delay -= 1.0f;
    } else {
        SetActive(levelRewardBoostBannerUI.Get(), true);
    }
    if (auto* offer = lbBoostOffer.Get()) {
        // The English line is set first and stands when no localized format exists for the key;
        // otherwise the multiplier is filled into the localized one.
        const std::string multiplier = MultiplierText(ads->RVRewardsBoostMultiplier());
        offer->SetText("Watch a video: x" + multiplier + " rewards");
        ScreenLook::Keyed(*offer, BOOST_OFFER_KEY, {multiplier});
    }
    ui::Scheduler::Default().RunTask(C_ShowSceneAnimation(delay), ui::Segment::Update, TASK_TAG);

    GamePlayerPrefs::SetIsFirstGameComplete(false);
    DoRewardCoinAndXP(scoreForThisSong);
}

// The badge object was switched off at the start of the result, so it is activated before its
// animator gets the trigger.
engine::Routine ResultSceneController::C_ShowNewBest(float delay) {
    engine::Ref<ResultSceneController> self(this);
    co_await engine::RealSeconds{delay};
    if (!self || !self->animatorBestScoreEffect) co_return;
    self->animatorBestScoreEffect->GetGameObject().SetActive(true);
    self->animatorBestScoreEffect->SetTrigger(TRIGGER_NEW_BEST);
}

// Used for the base reward and again for the boost's extra, each time with a score as input. Coins
// are paid out by Update, XP by the level bar.
void ResultSceneController::DoRewardCoinAndXP(int value) {
    // A payout still running is paid in full before the next one starts.
    if (doCoinRewardTick) TickCoinReward(INFINITY);

    songCoinReward = coinRewardModifier * static_cast<float>(value);
    ZibUtilities::LogFormat("score: {0}, songCoinReward: {1} ", value, static_cast<int>(songCoinReward));
    curCoinsRewardedThisSong = 0;
    doCoinRewardTick = true;
    // The rate grows with the reward, so small and large payouts take the same time: 25 diamonds
    // are paid at 30 per second.
    coinRewardedPerTick = songCoinReward * COIN_PAYOUT_RATE;
    RefreshCoinLabel();

    auto* bar = LevelBar();
    const float xp = bar ? bar->CalcXPReward(value) : 0.0f;
    if (!bar) engine::Log::Warning("ResultUI: no level bar; no XP paid");
    ZibUtilities::LogFormat("score: {0}, songXPReward: {1} ", value, static_cast<int>(xp));
    StartXPPayout(static_cast<int>(xp));

    // Each payout schedules its own unlock check, so a level gained through boost XP is noticed
    // too.
    ui::Scheduler::Default().RunTask(C_ShowUnlockedSongs(UNLOCK_CHECK_DELAY), ui::Segment::Update, TASK_TAG);
}

// Hands XP to the bar or queues it. xpTotal_ counts it either way, queued XP included; zero or
// less changes nothing.
void ResultSceneController::StartXPPayout(int xp) {
    if (xp <= 0) return;
    xpTotal_ += xp;
    auto* bar = LevelBar();
    if (!bar) return;
    if (bar->IsPayingOut()) {
        // The bar takes one payout at a time: this one waits for it.
        pendingXP_ += xp;
        return;
    }
    // The bar is idle here, so this result's previous payout is complete and moves into the base.
    // With 40 XP paid and a boost of 20, the base becomes 40 and xpPaying_ becomes 20.
    xpShownBase_ += xpPaying_;
    xpPaying_ = xp;
    bar->InitOnTickRewardXP(static_cast<float>(xp));
}

void ResultSceneController::Update() {
    if (doCoinRewardTick) TickCoinReward(engine::Time::UnscaledDeltaTime());
    if (pendingXP_ > 0) {
        auto* bar = LevelBar();
        // Queued XP is tried again each frame until the bar is idle. The total comes out
        // unchanged: 60 with 20 waiting drops to 40 and is raised to 60 again.
        if (bar && !bar->IsPayingOut()) {
            const int xp = pendingXP_;
            pendingXP_ = 0;
            xpTotal_ -= xp;  // counted again by StartXPPayout
            StartXPPayout(xp);
        }
    }
    RefreshXPLabel();
}

// Advances the payout by one frame; passing INFINITY pays all that remains at once. The diamonds
// go into the profile as they are counted, and saving waits for the end.
void ResultSceneController::TickCoinReward(float deltaTime) {
    const float paid = curCoinsRewardedThisSong;
    float next = paid + coinRewardedPerTick * deltaTime;
    // Written as a negation on purpose. A reward of 0 times INFINITY gives NaN, for which every
    // comparison is false, so the payout still ends and next is set to the exact reward. Writing
    // next >= songCoinReward would let it run on.
    const bool last = !(next < songCoinReward);
    if (last) next = songCoinReward;
    curCoinsRewardedThisSong = next;
    // Subtracting truncated totals keeps the fractions for later frames. Going from 7.6 to 8.2
    // credits 1 and from 8.2 to 8.9 credits none, so the sum equals the truncated reward. However
    // many are credited in a frame, one note plays.
    const int gained = static_cast<int>(next) - static_cast<int>(paid);
    if (gained > 0) {
        auto* profile = ProfileHelper::Instance();
        profile->SetCurrentDiamond(profile->CurrentDiamond() + gained);
        if (playNote) playNote(SOUND_PIANO_GAIN_COIN);
    }
    // The label must be refreshed before the finish, which zeroes the counted amount; the other
    // way round it would end on 0.
    RefreshCoinLabel();
    if (last) FinishCoinPayout();
}

// Saves once per payout instead of once per diamond. The label is left alone so that the final
// amount stays visible.
void ResultSceneController::FinishCoinPayout() {
    engine::Prefs::Save();
    ProfileHelper::Instance()->PushUserData(true);
    doCoinRewardTick = false;
    songCoinReward = 0;
    curCoinsRewardedThisSong = 0;
}

// The boost flag picks the label. During a boost payout the base label therefore keeps its final
// amount and the extra counts up beside it.
void ResultSceneController::RefreshCoinLabel() {
    const std::string amount = std::to_string(static_cast<int>(curCoinsRewardedThisSong));
    if (isBoostReward) {
        if (lbBoostRewardCoin) lbBoostRewardCoin->SetText(" + " + amount);
    } else if (lbRewardCoin) {
        lbRewardCoin->SetText(" " + amount);
    }
}

void ResultSceneController::RefreshXPLabel() {
    if (!lbRewardXP) return;
    int shown = xpShownBase_ + xpPaying_;
    // Shows only what the bar has already paid, with the remainder rounded up so that a part of a
    // point doesn't count. With a base of 40, 20 being paid and 12.3 remaining, 20 - 13 = 7 is
    // added and 47 is shown. Once the bar is idle the whole sum appears.
    if (auto* bar = LevelBar(); bar && bar->IsPayingOut() && xpPaying_ > 0)
        shown = xpShownBase_ + std::max(0, xpPaying_ - static_cast<int>(std::ceil(bar->RemainingRewardXP())));
    const std::string text = " " + std::to_string(shown);
    // Runs every frame, so the label is touched only when its text differs.
    if (lbRewardXP->Text() != text) lbRewardXP->SetText(text);
}

// A missing bar counts as done; otherwise the unlock check would wait for it forever.
bool ResultSceneController::XPPayoutDone() const {
    if (pendingXP_ > 0) return false;
    const auto* bar = LevelBar();
    return !bar || !bar->IsPayingOut();
}

engine::Routine ResultSceneController::C_ShowUnlockedSongs(float delay) {
    engine::Ref<ResultSceneController> self(this);
    co_await engine::RealSeconds{delay};
    // The levels are known once the XP is paid, boost XP that waited for the bar included.
    while (self && !self->isNavigatingAway && !self->XPPayoutDone()) co_await engine::NextFrame{};
    if (!self) co_return;
    // The level the last check left (taken now, so two checks that waited together report a level once).
    const int oldLevel = self->oldPlayerLevel;
    self->newLevel = self->PlayerLevelNow();
    if (self->isNavigatingAway || oldLevel >= self->newLevel) co_return;
    self->oldPlayerLevel = self->newLevel;

    auto model = std::make_shared<NewlyUnlockedSongModel>();
    if (auto* store = GameManager::Instance()->StoreData()) {
        for (const auto& song : store->listAllSongs) {
            if (!song) continue;
            // The old level is excluded and the new one included: rising from 4 to 6 reports songs
            // that unlock at 5 and 6. Songs already bought are left out.
            if (oldLevel < song->levelToUnlock && song->levelToUnlock <= self->newLevel && !self->IsBought(song->storeID))
                model->newlyUnlockedSongs.push_back(song);
        }
    }
    if (!model->newlyUnlockedSongs.empty()) {
        ZibUtilities::LogFormat("numUnlockedSongs: {0}", static_cast<int>(model->newlyUnlockedSongs.size()));
        self->hasNewSongsUnlocked = true;
        if (auto* session = GameManager::Instance()->SessionData()) session->needAttentionSongList = true;
        co_await engine::RealSeconds{0.8f};
        if (!self) co_return;
        // A button may have been pressed during the wait, and a popup must not open over the next
        // scene.
        if (!self->isNavigatingAway) {
            SceneManager::Instance()->OpenPopup(Scenes::SongUnlockedPopup, model);
            AchievementHelper::LogAchievement("numSongPlayed", static_cast<int>(model->newlyUnlockedSongs.size()));
        }
    }
}

engine::Routine ResultSceneController::C_ShowSceneAnimation(float delay) {
    engine::Ref<ResultSceneController> self(this);
    co_await engine::RealSeconds{delay};
    if (!self) co_return;
    // If unlocked songs are already known when the delay is over, the buttons hold back until the
    // last opened scene is this one again, looked up every 0.1 s. The loop also ends when the
    // screen or the scene manager is gone.
    if (self->hasNewSongsUnlocked) {
        co_await engine::RealSeconds{1.5f};
        while (self && SceneManager::Exists() &&
               SceneManager::Instance()->LastOpenSceneName().find(SCENE_NAME) == std::string::npos)
            co_await engine::RealSeconds{0.1f};
        co_await engine::RealSeconds{0.8f};
        if (!self) co_return;
    }
    self->PlayButtonClip(CLIP_TRANSLATE);
    // The slide itself takes 0.5 s; the buttons then rest for about a second before the pulsing
    // loop starts.
    co_await engine::RealSeconds{1.5f};
    if (!self) co_return;
    self->PlayButtonClip(CLIP_CONTROLS);
}

// A missing animation or an unknown clip name is ignored, so the screen also works without its
// button animation.
void ResultSceneController::PlayButtonClip(const char* clip) {
    if (auto* animation = anmEffectMoveButton.Get(); animation && animation->State(clip)) animation->Play(clip);
}

// Before user data is loaded nothing counts as bought, and the list isn't read.
bool ResultSceneController::IsBought(const std::string& storeID) const {
    auto* profile = ProfileHelper::Instance();
    if (!profile->RawUserData()) return false;
    const auto& bought = profile->ListBoughtSongs();
    return std::find(bought.begin(), bought.end(), storeID) != bought.end();
}

void ResultSceneController::ShowScoreAnimation() {
    if (!lbScore) return;
    static std::mt19937 random{std::random_device{}()};
    // Counts the label up to a random number from 1000 to 4999, both included, and not to the
    // run's score. No reward or record is touched.
    const int target = std::uniform_int_distribution<int>(1000, 4999)(random);
    engine::Ref<ui::Label> label(lbScore.Get());
    auto shown = std::make_shared<int>(0);
    ui::Tween::ToInt([shown] { return *shown; },
                     [shown, label](int v) {
                         *shown = v;
                         if (label) label->SetText(std::to_string(v));
                     },
                     target, 0.8f)
        .SetLink(label);
}

// --- Buttons ---

void ResultSceneController::LeaveThroughInterstitial(std::function<void()> go) {
    // Runs `go` at most once per accepted request. The callback confirms that self is alive before
    // calling it, which is why the actions passed by Replay and Menu use self without a test.
    if (isNavigatingAway) return;
    // While the interstitial may still end, further taps wait for it. One that never reports its end must
    // not lock the player in: past the ad manager's own wait a tap asks it again, and the ad manager gives
    // up on the stuck ad.
    const double now = engine::Time::RealtimeSinceStartup();
    if (adPending_ && now - adPendingSince_ < Vantor::AdsHelper::WAIT_AD_TIME) return;
    // Set before the ad is requested: should the answer come during the call, the callback clears
    // the flag, and setting it afterwards would leave the buttons waiting.
    adPending_ = true;
    adPendingSince_ = now;
    const int request = ++adRequest_;
    engine::Ref<ResultSceneController> self(this);
    AdsManager::Instance()->ShowInterstitialAd("game complete", [self, request, go] {
        // An answer counts only for the latest request. If request 5 hangs and a later tap starts
        // request 6, a late answer to 5 is dropped and can't open a scene twice.
        if (!self || self->adRequest_ != request || self->isNavigatingAway) return;
        self->adPending_ = false;
        go();
    });
}

void ResultSceneController::Replay() {
    engine::Ref<ResultSceneController> self(this);
    LeaveThroughInterstitial([self] {
        AnalyticsHelper::LogClickItem("Try replay song in RESULT");
        // Without a life to play, the recharge offer appears and isNavigatingAway stays false, so
        // this screen and its buttons remain usable.
        if (!LivesManager::Instance()->CanPlaySong()) {
            LivesManager::Instance()->SuggestRechargeLives();
            return;
        }
        self->isNavigatingAway = true;
        SceneManager::Instance()->OpenScene(Scenes::MainGame, std::string("replay"), false, "result screen");
    });
}

void ResultSceneController::Menu() {
    engine::Ref<ResultSceneController> self(this);
    LeaveThroughInterstitial([self] {
        // Set before the scene change, so that the unlock check stops and later ad answers are
        // ignored while the next scene opens.
        self->isNavigatingAway = true;
        SceneManager::Instance()->OpenScene(Scenes::SongList, {}, false, "");
    });
}

void ResultSceneController::ShowLevelRewardBoostVideoAd() {
    AnalyticsHelper::LogClickItem("Video reward in RESULT");
    auto* ads = AdsManager::Instance();
    // The banner is hidden at the limit, but the count is tested again here before an ad is
    // requested.
    if (GameRecord::LevelRewardBoostsToday() >= ads->RVMaxRewardsBoostPerDay()) return;
    ZibUtilities::LogFormat("Do ShowLevelRewardBoost: ShowRewardedVideoAd!");
    engine::Ref<ResultSceneController> self(this);
    ads->ShowRewardedVideoAd("level reward boost", [self](bool earned) {
        if (self && earned) self->DoLevelRewardBoost();
    });
}

void ResultSceneController::DoLevelRewardBoost() {
    // The use is counted and saved before anything is paid, so quitting in the middle of the
    // payout doesn't give the day's boost back.
    GameRecord::SetLevelRewardBoostsToday(GameRecord::LevelRewardBoostsToday() + 1);
    engine::Prefs::Save();
    auto* ads = AdsManager::Instance();
    const float multiplier = ads->RVRewardsBoostMultiplier();
    // The running base payout is finished on its own label before the boost takes the boost label.
    if (doCoinRewardTick) TickCoinReward(INFINITY);
    isBoostReward = true;
    SetActive(boostRewardCoinPanel.Get(), true);
    if (lbBoostRewardCoin) lbBoostRewardCoin->SetText(std::string(" + ") + TEXT_0);
    // Only the extra is paid, since the base reward was already given. A score of 2000 at x1.5
    // pays for another 1000 points, which at 100 points a diamond is 10 on top of 20.
    DoRewardCoinAndXP(static_cast<int>((multiplier - 1) * static_cast<float>(scoreForThisSong)));
    ZibUtilities::LogFormat("Boosting Level Rewards by 50%! ({0} / {1})", GameRecord::LevelRewardBoostsToday(),
                            ads->RVMaxRewardsBoostPerDay());
    // One boost per result: the offer stays away until the next enable decides about it again.
    SetActive(levelRewardBoostBannerUI.Get(), false);
}

}  // namespace Nuvo::Keyrun
