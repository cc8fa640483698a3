#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PhotonProto.txt.pb.h"
#include "net/MatchScreens.h"
#include "net/PhotonManager.h"
#include "platform/engine/Log.h"
#include "server/ServicesFixture.h"

// PhotonManager signed in to a real services host on loopback, with the game's UI for its popups,
// and the other players of the relay as plain clients. Frames advance game and real time by a
// tenth of a second each, so the timers of matching pass in few frames.
class PhotonFixture : public ServicesFixture {
protected:
    static constexpr double kFrameTime = 0.1;

    // The battle page's screens, as far as matching can tell what it asked of them.
    struct Screens : MatchScreens {
        bool matchingShown = false;
        std::vector<std::string> madeRooms;
        int escMake = 0;
        int escMain = 0;
        void ShowPopupMatching(bool bShow) override { matchingShown = bShow; }
        bool GetShowPopupMatching() const override { return matchingShown; }
        void MakeRoom(const std::string& strRoomName) override { madeRooms.push_back(strRoomName); }
        void OnClickEscMake() override { ++escMake; }
        void OnClickEscMain() override { ++escMain; }
    };

    // The signed-in user's state, and its stored document as the host reads it (the host checks the
    // announced fighter against it): a new user of the rating class `nClass`, in the tutorial or not.
    void SetUser(int32_t nClass, bool bTutorial = false);

    // Every line of the log while the test runs.
    struct Lines : LogSink {
        std::vector<std::string> lines;
        void Write(LogLevel, std::string_view message) override { lines.emplace_back(message); }
        // Lines that start with `start`.
        int Count(const std::string& start) const {
            return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
                return line.starts_with(start);
            }));
        }
    };

    PhotonManager& photon = PhotonManager::Instance();
    std::unique_ptr<Player> me;
    Screens screens;
    Lines log;

    void SetUp() override;
    void TearDown() override;

    // Frames at the wall clock's pace, as against the host's computer, which plays on the host's
    // time; otherwise the game's time runs far faster than the host's.
    bool paced = false;

    // One frame of the game, with the other players serviced.
    void Frame(std::initializer_list<Player*> others = {});
    // Frames until `done` holds; false after a generous wait (a hang, not a speed check).
    bool FramesUntil(const std::function<bool()>& done, std::initializer_list<Player*> others = {});
    bool InRoom() { return photon.GetClient()->InRoom(); }
    RealtimeRoom* Room() { return photon.GetClient()->CurrentRoom(); }
    // The messages of the confirm popups showing now.
    static std::vector<std::string> ShownMessages();
    // A relay client of a new guest, connected and ready, in the game's application and version.
    std::unique_ptr<Player> Other(const std::string& name);
};
