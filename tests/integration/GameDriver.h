#pragma once

// Headless games driven as a player drives them, and the services host their players sign in to,
// with the players' documents prepared and read back through `sparkduel-tool docs` as an operator
// would.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ChildRun.h"
#include "GameProcess.h"
#include "HostProcess.h"

// Seconds a step may take on a loaded machine; the steps themselves take a fraction of one.
inline constexpr const char* kWait = "30";

inline std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

// Sends the line and expects a good answer; the answer.
inline nlohmann::json Step(GameProcess& game, const std::string& line) {
    nlohmann::json answer = game.Ask(line);
    EXPECT_TRUE(answer.is_object() && answer.value("ok", false)) << line << " -> " << answer;
    return answer;
}

inline bool Shown(GameProcess& game, const std::string& path) {
    return game.Ask("active " + Quoted(path)).value("active", false);
}

inline std::string TextOf(GameProcess& game, const std::string& path) {
    return Step(game, "text " + Quoted(path)).value("text", "");
}

inline nlohmann::json WaitScene(GameProcess& game, const std::string& scene) {
    return Step(game, "wait-scene " + scene + " " + kWait);
}

// Waits until the object is shown and has settled (popups grow in), then taps it.
inline void TapWhenShown(GameProcess& game, const std::string& path) {
    Step(game, "wait-for " + Quoted(path) + " " + kWait);
    Step(game, "frames 20");
    Step(game, "tap " + Quoted(path));
}

// Steps frames until the object is no longer shown (a write to the host may take a while).
inline bool WaitHidden(GameProcess& game, const std::string& path) {
    for (int i = 0; i < 300 && Shown(game, path); ++i) {
        Step(game, "frames 6");
    }
    return !Shown(game, path);
}

// The text once it reads `expected` (a counter may pop a change in over some frames), or what it
// reads after a generous wait.
inline std::string WaitText(GameProcess& game, const std::string& path, const std::string& expected) {
    std::string now = TextOf(game, path);
    for (int i = 0; i < 100 && now != expected; ++i) {
        Step(game, "frames 6");
        now = TextOf(game, path);
    }
    return now;
}

inline void Quit(GameProcess& game) {
    Step(game, "quit");
    EXPECT_EQ(game.ExitStatus(), 0);
}

// Where a host keeps the players' documents: SQLite in its data folder, or with `database` a
// PostgreSQL database, named to the operator tool as to the host.
struct DocumentsAt {
    DocumentsAt(std::filesystem::path folder, std::string db = {})
        : data(std::move(folder)), database(std::move(db)) {}
    std::vector<std::string> ToolArguments() const {
        return database.empty() ? std::vector<std::string>{"--data", data.string()}
                                : std::vector<std::string>{"--db", database};
    }

    std::filesystem::path data;
    std::string database;
};

// Runs `sparkduel-tool docs ARGS... (--data DIR | --db URL)` without a shell between; its standard
// output, or none when it failed.
inline std::optional<std::string> Docs(const std::vector<std::string>& args, const DocumentsAt& documents) {
    std::vector<std::string> words{SPARKDUEL_TOOL, "docs"};
    words.insert(words.end(), args.begin(), args.end());
    const std::vector<std::string> where = documents.ToolArguments();
    words.insert(words.end(), where.begin(), where.end());
    const ChildRun run = RunChild(words, STDOUT_FILENO);
    return run.Succeeded() ? std::optional<std::string>(run.said) : std::nullopt;
}

// The player's user document in the host's data, or null (with a failure) when it cannot be read.
inline nlohmann::json ReadDocument(const DocumentsAt& documents, const std::string& uid) {
    const std::optional<std::string> text = Docs({"get", "User/" + uid}, documents);
    EXPECT_TRUE(text.has_value()) << "cannot read the document of " << uid;
    return text ? nlohmann::json::parse(*text) : nlohmann::json();
}

// Merges `fields` into the player's user document, or with `replace` writes it whole.
inline bool WriteDocument(const DocumentsAt& documents, const std::string& uid, const nlohmann::json& fields,
                          bool replace = false) {
    std::vector<std::string> args{"set", "User/" + uid, fields.dump()};
    if (replace) {
        args.push_back("--replace");
    }
    const bool written = Docs(args, documents).has_value();
    EXPECT_TRUE(written) << "cannot write the document of " << uid << ": " << fields;
    return written;
}

// How a device signs in at its start, as the title stores it.
enum class SignIn { Google = 1, Guest = 3 };

// One standalone services host for the players of a test, its data in the test's profile folder.
class HostedGames : public FreshProfile {
protected:
    void SetUp() override {
        FreshProfile::SetUp();
        m_data = profile / "host";
        std::filesystem::create_directories(m_data);
        m_host = std::make_unique<HostProcess>(m_data, "127.0.0.1:0", HostStore());
        const std::smatch listening =
            m_host->WaitFor(std::regex("listening on 127\\.0\\.0\\.1:(\\d+) .*public key ([0-9a-f]{64})"));
        ASSERT_EQ(listening.size(), 3u) << "the host did not start";
        m_services = "127.0.0.1:" + listening[1].str();
        m_key = listening[2].str();
    }
    // An honest game is refused nothing: no game of the test logged a dropped battle message, its
    // own rules' or the host's answer (EVENT_REFUSED carries the referee's reason).
    void TearDown() override {
        m_host.reset();
        for (const auto& entry : std::filesystem::directory_iterator(profile)) {
            std::ifstream log(entry.path() / "sparkduel.log");
            std::string line;
            while (std::getline(log, line)) {
                EXPECT_EQ(line.find("Battle message dropped"), std::string::npos)
                    << entry.path() << ": " << line;
            }
        }
        FreshProfile::TearDown();
    }

    // The PostgreSQL database the host keeps the documents in; none: SQLite in its data folder.
    virtual std::string Database() const { return {}; }
    DocumentsAt Documents() const { return DocumentsAt(m_data, Database()); }
    // The host's arguments after its data folder that name where the documents are.
    std::vector<std::string> HostStore() const {
        return Database().empty() ? std::vector<std::string>{} : std::vector<std::string>{"--db", Database()};
    }

    // A device folder with the host's key pinned, the terms accepted and the sign-in of its start.
    std::filesystem::path Device(const std::string& name, SignIn signIn = SignIn::Guest) {
        const std::filesystem::path dir = profile / name;
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "settings.json") << nlohmann::json{{"servicesPublicKey", m_key}}.dump();
        std::ofstream(dir / "prefs.json")
            << nlohmann::json{{"OptionTerms", 1}, {"SaveLoginType", static_cast<int>(signIn)}}.dump();
        return dir;
    }
    std::vector<std::string> Services() const { return {"--services", m_services}; }

    // A device whose player has signed in once and has seen the tutorial; `more` is merged into
    // the player's document before the next start. Answers the account id.
    std::string NewPlayer(const std::string& device, const nlohmann::json& more = nlohmann::json::object(),
                          SignIn signIn = SignIn::Guest) {
        const std::filesystem::path dir = Device(device, signIn);
        std::string uid;
        {
            GameProcess game(dir, Services());
            // The scene after sign-in may be the tutorial's; the document is written before it.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (std::chrono::steady_clock::now() < until) {
                const nlohmann::json state = Step(game, "state");
                if (state.contains("uid") && state["scene"] != "TITLE") {
                    uid = state["uid"];
                    break;
                }
                Step(game, "frames 10");
            }
            Quit(game);
        }
        EXPECT_FALSE(uid.empty()) << device << " did not sign in";
        if (uid.empty()) {
            return uid;
        }
        EXPECT_TRUE(Document(uid).is_object()) << "the new player's document was not written";
        nlohmann::json fields = nlohmann::json{{"UserData", {{"Tutorial", false}}}};
        fields.merge_patch(more);
        WriteDocument(Documents(), uid, fields);
        return uid;
    }
    // A game on the device, in the lobby.
    std::unique_ptr<GameProcess> Start(const std::string& device) {
        auto game = std::make_unique<GameProcess>(profile / device, Services());
        WaitScene(*game, "LOBBY");
        Step(*game, "frames 20");
        return game;
    }

    nlohmann::json Document(const std::string& uid) { return ReadDocument(Documents(), uid); }
    bool SetDocument(const std::string& uid, const nlohmann::json& fields, bool replace = false) {
        return WriteDocument(Documents(), uid, fields, replace);
    }
    // Reads the document until `done` holds for it (the game's periodic save comes within about
    // ten seconds); the last document read.
    template <class Done>
    nlohmann::json AwaitDocument(const std::string& uid, Done done) {
        nlohmann::json document;
        for (int i = 0; i < 40; ++i) {
            document = Document(uid);
            if (done(document)) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        return document;
    }

    std::filesystem::path m_data;
    std::unique_ptr<HostProcess> m_host;
    std::string m_services;
    std::string m_key;
};

// The battle screen as the player's bot reads and taps it.
inline const std::string kBattleScreen = "UIParent/UIBattle/";
inline const std::string kBattleUI = kBattleScreen + "Battle/BattleUI/";

// One card slot as the screen shows it.
struct SlotView {
    bool shown = false;
    std::string name;
    bool dimmed = false;
    int grade = 0;
};

// The player's row of five slots, "Shop" or "Inven", and SP, as the screen shows them.
struct BattleView {
    int sp = 0;
    std::vector<SlotView> shop;
    std::vector<SlotView> inven;
};

// What the bot has done by taps and then seen on the screen.
struct BattleTally {
    int bought = 0;
    int merged = 0;
    int used = 0;
    int rerolled = 0;
};

// Plays one side of a battle by taps, as a player who reads only the screen: merges when the
// shop offers a copy of a single-star card it holds, plays merged cards and plays a card when its
// row is full, buys what it can take, and rerolls a shop it cannot use.
class BattleBot {
public:
    explicit BattleBot(GameProcess& game) : m_game(game) {}

    static std::string Slot(const std::string& row, int index) {
        return kBattleScreen + row + "/Slot" + std::to_string(index + 1) + "/BtnItem";
    }

    BattleView Look() {
        std::vector<std::string> lines{"text " + kBattleScreen + "Shop/ImgGold/TextGold"};
        for (const char* row : {"Shop", "Inven"}) {
            for (int i = 0; i < kSlots; ++i) {
                const std::string card = Slot(row, i) + "/ImgBackground";
                lines.push_back("active " + card);
                lines.push_back("text " + card + "/TextSkillName");
                lines.push_back("active " + card + "/Dimmed");
                lines.push_back("active " + card + "/CardGrade/Star2");
                lines.push_back("active " + card + "/CardGrade/Star3");
            }
        }
        const std::vector<nlohmann::json> answers = m_game.AskAll(lines);
        BattleView view;
        view.sp = std::atoi(answers[0].value("text", "0").c_str());
        size_t next = 1;
        for (std::vector<SlotView>* row : {&view.shop, &view.inven}) {
            for (int i = 0; i < kSlots; ++i, next += 5) {
                SlotView slot;
                slot.shown = answers[next].value("active", false);
                slot.name = answers[next + 1].value("text", "");
                slot.dimmed = answers[next + 2].value("active", false);
                slot.grade = slot.shown ? 1 + answers[next + 3].value("active", false) +
                                              answers[next + 4].value("active", false)
                                        : 0;
                row->push_back(slot);
            }
        }
        return view;
    }

    // True while the battle is on; false once it has ended (or the game left the battle).
    bool InBattle() {
        const nlohmann::json state = m_game.Ask("state");
        const std::string battle = state.value("battle", "");
        return state.value("scene", "") == "BATTLE" && battle != "BATTLE_END" && battle != "NONE";
    }

    // One move; false when there was nothing to do.
    bool Move() {
        const BattleView view = Look();
        const auto holding = [&view](const std::string& name, int grade) {
            for (int j = 0; j < kSlots; ++j) {
                if (view.inven[j].shown && view.inven[j].name == name && view.inven[j].grade == grade) {
                    return j;
                }
            }
            return -1;
        };
        int full = 0;
        for (const SlotView& slot : view.inven) {
            full += slot.shown ? 1 : 0;
        }
        for (int i = 0; i < kSlots; ++i) {
            const SlotView& offer = view.shop[i];
            if (offer.shown && !offer.dimmed && holding(offer.name, 1) >= 0) {
                return Buy(i, offer.name, view);
            }
        }
        for (int j = 0; j < kSlots; ++j) {
            if (view.inven[j].shown && (view.inven[j].grade >= 2 || full == kSlots)) {
                return Use(j);
            }
        }
        for (int i = 0; i < kSlots; ++i) {
            if (view.shop[i].shown && !view.shop[i].dimmed) {
                return Buy(i, view.shop[i].name, view);
            }
        }
        for (int j = 0; j < kSlots; ++j) {
            if (view.inven[j].shown) {
                return Use(j);
            }
        }
        return view.sp >= 1 && Reroll(view.sp);
    }

    // Rerolls the shop; true when the SP counter showed the one SP it costs.
    bool Reroll(int sp) {
        m_game.Ask("tap " + kBattleScreen + "Shop/BtnReset");
        // The reroll counts when the room has returned it.
        Settle();
        if (Look().sp != sp - 1) {
            return false;
        }
        ++tally.rerolled;
        return true;
    }

    // Sends emoticon `n` from the picker; true when the player's own bubble showed it.
    bool SendEmoticon(int n) {
        const std::string picker = kBattleUI + "Emoticon/";
        TapWhenShown(m_game, picker + "EmoticonOn");
        Step(m_game, "tap " + picker + "EmoticonOff/1/Emoticon_" + std::to_string(n));
        return Shown(m_game, kBattleUI + "Player/Emoticon") && !Shown(m_game, picker + "EmoticonOn");
    }

    // Moves until the battle is over or `limit` has passed; true when it ended.
    bool PlayToTheEnd(std::chrono::seconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            if (!InBattle()) {
                return true;
            }
            if (!Move()) {
                m_game.Ask("frames 10");
            }
        }
        return !InBattle();
    }

    BattleTally tally;

private:
    static constexpr int kSlots = 5;

    // Lets a slot's animation play out so the screen shows where the card went.
    void Settle() { m_game.Ask("frames 24"); }

    bool Buy(int shop, const std::string& name, const BattleView& before) {
        m_game.Ask("tap " + Slot("Shop", shop));
        Settle();
        const BattleView after = Look();
        int stars = 0;
        int starsBefore = 0;
        for (int j = 0; j < kSlots; ++j) {
            stars += after.inven[j].shown && after.inven[j].name == name ? after.inven[j].grade : 0;
            starsBefore += before.inven[j].shown && before.inven[j].name == name ? before.inven[j].grade : 0;
        }
        if (stars <= starsBefore) {
            return false;
        }
        ++tally.bought;
        bool merged = false;
        for (int j = 0; j < kSlots; ++j) {
            merged = merged || (after.inven[j].shown && after.inven[j].name == name &&
                                after.inven[j].grade >= 2 && after.inven[j].grade > before.inven[j].grade);
        }
        tally.merged += merged ? 1 : 0;
        return true;
    }

    bool Use(int slot) {
        m_game.Ask("tap " + Slot("Inven", slot));
        Settle();
        if (Look().inven[slot].shown) {
            return false;
        }
        ++tally.used;
        return true;
    }

    GameProcess& m_game;
};

// How one side saw the end of a battle, read from its screens.
struct BattleEnd {
    std::string screen;  // "UIResult_Win" or "UIResult_Lose"
    std::string title;
    std::string score;
    std::string gold;
    std::string playerHP;
    std::string enemyHP;
};

// Waits for the result screen and reads it with both fighters' last hit points.
inline BattleEnd ReadBattleEnd(GameProcess& game) {
    BattleEnd end;
    for (int i = 0; i < 200 && end.screen.empty(); ++i) {
        for (const char* screen : {"UIResult_Win", "UIResult_Lose"}) {
            if (Shown(game, kBattleScreen + screen + "/BtnOK")) {
                end.screen = screen;
            }
        }
        if (end.screen.empty()) {
            game.Ask("frames 6");
        }
    }
    EXPECT_FALSE(end.screen.empty()) << "no result screen";
    if (end.screen.empty()) {
        return end;
    }
    const std::string result = kBattleScreen + end.screen + "/";
    end.title = TextOf(game, result + "Title");
    end.score = TextOf(game, result + "Result/Score/Text");
    end.gold = TextOf(game, result + "Result/Gold/Text");
    end.playerHP = TextOf(game, kBattleUI + "Player/HPGauge/TextHP");
    end.enemyHP = TextOf(game, kBattleUI + "Enemy/HPGauge/TextHP");
    return end;
}

// Both sides of one battle saw the same end: one won where the other lost (or both saw the draw),
// and each saw the other's hit points as the other saw its own.
inline void ExpectSameEnd(const BattleEnd& a, const BattleEnd& b) {
    if (a.screen == "UIResult_Win" || b.screen == "UIResult_Win") {
        EXPECT_NE(a.screen, b.screen) << "one winner";
    } else {
        EXPECT_EQ(a.title, b.title) << "a draw on both";
    }
    EXPECT_EQ(a.playerHP, b.enemyHP);
    EXPECT_EQ(a.enemyHP, b.playerHP);
}

// Ends a battle by the flag button and its confirmation.
inline void GiveUp(GameProcess& game) {
    TapWhenShown(game, kBattleUI + "BtnGiveUp");
    TapWhenShown(game, "PopupParent/UIPopupConfirm/YesNo/BtnYes");
}

// Leaves the result screen by OK (with a key and the box still shut, OK opens the box first; the
// box is skipped) and waits for the lobby.
inline void LeaveBattle(GameProcess& game, const BattleEnd& end) {
    const std::string result = kBattleScreen + end.screen + "/";
    TapWhenShown(game, result + "BtnOK");
    Step(game, "frames 10");
    if (Step(game, "state").value("scene", "") == "BATTLE") {
        game.Ask("tap " + result + "btnSkip");
        TapWhenShown(game, result + "BtnOK");
    }
    WaitScene(game, "LOBBY");
}

// Both games in the lobby: `maker` makes a friend room and `joiner` types its number; true once
// both are in the battle.
inline bool MeetInFriendRoom(GameProcess& maker, GameProcess& joiner) {
    const std::string page = "UIParent/UILobby/ScrollSnap/Viewport/Content/UILobbyBattle/";
    const std::string popup = "PopupParent/UIPopupFriendBattle/";
    TapWhenShown(maker, page + "BtnFriend");
    TapWhenShown(maker, popup + "Main/BtnMake");
    std::string room;
    for (int i = 0; i < 60 && room.empty(); ++i) {
        Step(maker, "frames 10");
        room = TextOf(maker, popup + "Make/InputField/Text");
    }
    EXPECT_FALSE(room.empty()) << "the room's number is shown";
    if (room.empty()) {
        return false;
    }
    TapWhenShown(joiner, page + "BtnFriend");
    TapWhenShown(joiner, popup + "Main/BtnJoin");
    Step(joiner, "frames 20");
    EXPECT_EQ(Step(joiner, "type " + popup + "Join/InputField " + room)["text"], room);
    Step(joiner, "tap " + popup + "Join/BtnOK");
    const bool joined = WaitScene(joiner, "BATTLE").value("ok", false);
    return WaitScene(maker, "BATTLE").value("ok", false) && joined;
}

// Both sides of one battle play by taps, each on its own as two people do, until it is over on
// both or `limit` has passed; true when it ended on both. Each bot's tally is handed back.
inline bool PlayBothSides(GameProcess& a, GameProcess& b, std::chrono::seconds limit,
                          BattleTally* tallyA = nullptr, BattleTally* tallyB = nullptr) {
    BattleBot botA(a);
    BattleBot botB(b);
    bool endedA = false;
    std::thread sideA([&] { endedA = botA.PlayToTheEnd(limit); });
    const bool endedB = botB.PlayToTheEnd(limit);
    sideA.join();
    if (tallyA != nullptr) {
        *tallyA = botA.tally;
    }
    if (tallyB != nullptr) {
        *tallyB = botB.tally;
    }
    return endedA && endedB;
}

// Both games in the lobby: `maker` makes a friend room, `joiner` types its number, and both play
// the battle by taps to its end and return to the lobby. Each side's view of the end.
struct FriendBattle {
    BattleEnd maker;
    BattleEnd joiner;
    BattleTally makerTally;
    BattleTally joinerTally;
};

inline FriendBattle PlayFriendBattle(GameProcess& maker, GameProcess& joiner,
                                     std::chrono::seconds limit = std::chrono::seconds(150)) {
    FriendBattle battle;
    if (!MeetInFriendRoom(maker, joiner)) {
        return battle;
    }
    EXPECT_TRUE(PlayBothSides(maker, joiner, limit, &battle.makerTally, &battle.joinerTally))
        << "the friend battle did not end within " << limit.count() << " s";
    battle.maker = ReadBattleEnd(maker);
    battle.joiner = ReadBattleEnd(joiner);
    if (!battle.maker.screen.empty()) {
        LeaveBattle(maker, battle.maker);
    }
    if (!battle.joiner.screen.empty()) {
        LeaveBattle(joiner, battle.joiner);
    }
    return battle;
}
