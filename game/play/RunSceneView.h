#pragma once
// The run's scene widgets: score label, star and crown rows, background animator, particles, song
// info, listen-mode stop button. Every operation does nothing by default.
#include <string>

namespace Nuvo::Keyrun {

enum class RunParticles { Bubble, StarDust, Snow };
enum class RecordRow { Stars, Crowns };

class RunSceneView {
public:
    virtual ~RunSceneView() = default;

    virtual void ShowScore(int /*total*/) {}
    virtual void PlayScoreAnimation() {}
    virtual void SetBackgroundTrigger(const std::string& /*trigger*/) {}
    // maxParticles < 0 leaves the limit as it is.
    virtual void SetParticles(RunParticles /*which*/, bool /*visible*/, int /*maxParticles*/ = -1,
                              bool /*play*/ = false) {}
    // Both rows: no marks lit, unlit marks hidden, invisible at once.
    virtual void HideRecordRows() {}
    // Fades a row in with that many lit marks (unlit marks visible).
    virtual void ShowRecordRow(RecordRow /*row*/, int /*litMarks*/, float /*fadeSeconds*/) {}
    // Fades both rows out.
    virtual void FadeOutRecordRows(float /*fadeSeconds*/) {}
    virtual void SetEndlessLabelVisible(bool /*visible*/) {}
    virtual void SetTilesContainerVisible(bool /*visible*/) {}
    virtual void SetStopAutoPlayVisible(bool /*visible*/) {}
    virtual void SetSongInfo(const std::string& /*title*/, int /*bestScore*/) {}
};

}  // namespace Nuvo::Keyrun
