// The services host as its own process: sign-in, the realtime relay and the documents for every game
// pointed at it.
#include <sys/stat.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>

#include "economy/DayClock.h"
#include "platform/engine/Log.h"
#include "platform/services/ServiceEndpoint.h"
#include "server/ServicesHost.h"

namespace {

// Turns the command line into a ServicesHostOptions, opens a ServicesHost with it and runs it
// until it returns. Text options are stored by main itself, while numeric ones go through a table
// that pairs each flag with its upper bound and a setter writing into the same options object. The
// order of start matters: the options are complete and the umask is set before the host opens, and
// the signal handlers come after that, since they reach the host through a global pointer. Exit
// code 2 means a bad command line, 1 a host that could not open, and 0 a finished run or a request
// for help.
const char* kUsage =
    "usage: sparkduel-server --listen HOST:PORT --data DIR [options]\n"
    "  --listen HOST:PORT     address to listen on (UDP), for example 0.0.0.0:7350\n"
    "  --data DIR             the host's data folder: keys, accounts, documents; made owner-only\n"
    "  --db URL               keep the accounts and documents in this PostgreSQL database\n"
    "                         (postgresql://...) instead of accounts.db and documents.sqlite3\n"
    "                         in the data folder; the host is then a node of the service there\n"
    "  --advertise HOST:PORT  where clients reach this node (default: the --listen address)\n"
    "  --node-timeout S       a node whose heartbeat has stopped this long is counted gone\n"
    "                         (1 to 3600, default 10)\n"
    "  --max-connections N    connections served at once (default 4000)\n"
    "  --region NAME          a region this host serves (default asia); may be given again\n"
    "  --connection-rate N    new connections a second from one address (default 20, bursts of 3N);\n"
    "                         more are refused before their key exchange\n"
    "  --sign-in-rate N       sign-ins a second from one address (default 10, bursts of 3N)\n"
    "  --connections-per-address N\n"
    "                         connections one address holds at once (default 32)\n"
    "  --sign-in-seconds N    a connection that has not signed in by then is closed (default 30)\n"
    "  --session-days N       a sign-in's session lasts N days however often it is renewed, then\n"
    "                         the game signs in again (1 to 3650, default 30)\n"
    "  --rooms-per-connection N  rooms one connection may have made that still live (default 8)\n"
    "  --room-rate N          room creations and joins by name a minute per account (default 30,\n"
    "                         bursts of N)\n"
    "  --failed-joins N       joins by name of no room an account may make in a row (default 10);\n"
    "                         past them every join by name waits for the next\n"
    "  --failed-join-seconds S  seconds until an account may make one more (default 30)\n"
    "  --failed-joins-per-address N\n"
    "                         the same of one address, whatever account: N in a row, N more in five\n"
    "                         minutes (default 30)\n"
    "  --max-player-ttl MS    the longest a client may ask a room to keep a dropped player (default\n"
    "                         300000); -1, forever, is never taken\n"
    "  --max-empty-room-ttl MS  the same for a room with nobody in it (default 300000)\n"
    "  --cache-memory MIB     memory of every room's event cache together (default 256)\n"
    "  --tables DIR           the game's packed tables the economy is judged by (default: the\n"
    "                         Table folder of the assets, SPARKDUEL_ASSETS or the build's)\n"
    "  --day-zone ZONE        the zone whose midnight is the players' daily reset: UTC, UTC+9,\n"
    "                         UTC-3:30 or +09:00, within 14 hours of UTC (default UTC)\n"
    "  --refused-battle-messages N\n"
    "                         battle messages the referee refuses a player before that player\n"
    "                         loses the battle (default 8)\n"
    "  --help                 print this help and exit\n"
    "The host's public key is logged at start; clients pin it with the setting servicesPublicKey.\n";

// The host that OnSignal stops, as a signal handler can be passed no context. It is not owned
// here: it points to main's local from just before the handlers are installed until Run returns,
// and is null otherwise.
ServicesHost* g_host = nullptr;

// The flags of the relay's bounds: each a whole number from 1 to its maximum.

std::optional<long long> WholeNumber(const std::string& text, long long max) {
    try {
        size_t used = 0;
        const long long n = std::stoll(text, &used);
        // stoll stops at the first character that is no digit, so comparing `used` with the length
        // turns away "10x" and "1.5". Zero and negative numbers fail the lower bound, which is why
        // "-1" is no way to ask for a limitless time to live.
        if (used == text.size() && n >= 1 && n <= max) {
            return n;
        }
    } catch (const std::exception&) {
    }
    // Empty or non-numeric text and numbers too large for a long long also end here, as stoll
    // throws for them.
    return std::nullopt;
}

// The settings that take a whole number from 1 to `max`.
struct NumberSetting {
    // Inclusive, and quoted in the error message when a value is out of range. It also keeps the
    // setter's casts and multiplications from overflowing.
    long long max;
    std::function<void(long long)> apply;
};

// The setters hold references into `options`, so the map must not outlive that object, and a
// setting takes effect there the moment it is applied.
std::map<std::string, NumberSetting> NumberSettings(ServicesHostOptions& options) {
    auto rate = [](RateLimiter::Limit& limit) {
        return [&limit](long long n) {
            // Tokens a second, then the burst: 20 becomes 20 a second with bursts of 60.
            limit = RateLimiter::Limit{static_cast<double>(n), 3.0 * static_cast<double>(n)};
        };
    };
    return {
        {"--max-connections",
         {100000, [&](long long n) { options.maxConnections = static_cast<size_t>(n); }}},
        {"--connection-rate", {1000000, rate(options.connectionLimit)}},
        {"--sign-in-rate", {1000000, rate(options.signInLimit)}},
        {"--connections-per-address",
         {100000, [&](long long n) { options.connectionsPerAddress = static_cast<size_t>(n); }}},
        {"--sign-in-seconds", {3600, [&](long long n) { options.signInDeadlineMillis = n * 1000; }}},
        {"--session-days",
         {3650, [&](long long n) { options.sessionLifetimeMillis = n * 24 * 3600 * 1000; }}},
        {"--rooms-per-connection",
         {10000, [&](long long n) { options.relayLimits.roomsPerConnection = static_cast<size_t>(n); }}},
        {"--room-rate",
         {1000000,
          [&](long long n) {
              // The flag counts by the minute and the limiter by the second: 30 becomes 0.5 a
              // second with a burst of 30.
              options.relayLimits.roomEntryLimit = {static_cast<double>(n) / 60, static_cast<double>(n)};
          }}},
        {"--failed-joins",
         {1000000, [&](long long n) { options.relayLimits.failedJoinLimit.burst = static_cast<double>(n); }}},
        {"--failed-joins-per-address",
         {1000000,
          [&](long long n) {
              // N more in five minutes is N / 300 a second: 30 becomes 0.1 a second, or one every
              // ten seconds, after a burst of 30.
              options.relayLimits.failedJoinAddressLimit = {static_cast<double>(n) / 300,
                                                            static_cast<double>(n)};
          }}},
        {"--failed-join-seconds",
         {86400,
          [&](long long n) {
              // Seconds for one more try, turned into a rate: 30 becomes 1/30 a second. Only the
              // rate is set here and only the burst by --failed-joins, so the two flags may come
              // in either order and one leaves the other's default alone.
              options.relayLimits.failedJoinLimit.perSecond = 1.0 / static_cast<double>(n);
          }}},
        {"--max-player-ttl",
         {INT32_MAX, [&](long long n) { options.relayLimits.maxPlayerTtlMs = static_cast<int32_t>(n); }}},
        {"--max-empty-room-ttl",
         {INT32_MAX, [&](long long n) { options.relayLimits.maxEmptyRoomTtlMs = static_cast<int32_t>(n); }}},
        {"--node-timeout", {3600, [&](long long n) { options.nodeTimeoutMillis = n * 1000; }}},
        {"--refused-battle-messages",
         {1000000, [&](long long n) { options.refusedBattleMessages = static_cast<int32_t>(n); }}},
        {"--cache-memory",
         {1 << 20,
          [&](long long n) { options.relayLimits.cacheMemoryBytes = static_cast<size_t>(n) << 20; }}},
    };
}

void OnSignal(int) {
    if (g_host) {
        g_host->Stop();
    }
}

}  // namespace

int main(int argc, char** argv) {
    ServicesHostOptions options;
    // Emptied so that the regions given replace the default instead of joining it; the default is
    // put back after the loop when none was given.
    options.regions.clear();
    std::string listen;
    const std::map<std::string, NumberSetting> numbers = NumberSettings(options);
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Tested before the check for a value, since help is the one option that takes none.
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (i + 1 >= argc) {
            std::cerr << "sparkduel-server: " << arg
                      << (arg.rfind("--", 0) == 0 ? " needs a value\n" : ": unknown\n") << kUsage;
            return 2;
        }
        // Every other option takes the next argument whatever it looks like, even one that begins
        // with dashes. A repeated option overwrites its earlier value, except --region, which adds
        // to the list.
        std::string value = argv[++i];
        if (arg == "--listen") {
            listen = value;
        } else if (arg == "--data") {
            options.dataDir = value;
        } else if (arg == "--db") {
            options.dbUrl = value;
        } else if (arg == "--advertise") {
            // Parsed only to turn away a malformed address at once; the text itself is what is
            // kept.
            if (!ServiceEndpoint::Parse(value)) {
                std::cerr << "sparkduel-server: --advertise needs HOST:PORT\n";
                return 2;
            }
            options.advertise = value;
        } else if (arg == "--region") {
            options.regions.push_back(value);
        } else if (arg == "--tables") {
            options.tablesDir = value;
        } else if (arg == "--day-zone") {
            auto zone = DayClock::ParseZone(value);
            if (!zone) {
                std::cerr
                    << "sparkduel-server: --day-zone needs a zone such as UTC, UTC+9, UTC-3:30 or +09:00, "
                       "within 14 hours of UTC\n";
                return 2;
            }
            options.dayZoneOffsetSeconds = *zone;
        } else if (auto setting = numbers.find(arg); setting != numbers.end()) {
            const NumberSetting& number = setting->second;
            auto n = WholeNumber(value, number.max);
            if (!n) {
                std::cerr << "sparkduel-server: " << arg << " needs a whole number from 1 to " << number.max
                          << "\n";
                return 2;
            }
            number.apply(*n);
        } else {
            std::cerr << "sparkduel-server: unknown option " << arg << "\n" << kUsage;
            return 2;
        }
    }
    // Checked after the loop so that the options may come in any order. The data folder is
    // required with --db too.
    auto endpoint = ServiceEndpoint::Parse(listen);
    if (!endpoint || options.dataDir.empty()) {
        std::cerr << "sparkduel-server: --listen HOST:PORT and --data DIR are needed\n" << kUsage;
        return 2;
    }
    options.listenHost = endpoint->host;
    options.port = endpoint->port;
    if (options.regions.empty()) {
        options.regions.push_back("asia");
    }

    // Keys, accounts and their journals are for the host's owner only.
    umask(077);
    ServicesHost host;
    std::string error;
    if (!host.Open(options, &error)) {
        Log::Error("Host: cannot start: " + error);
        return 1;
    }
    // Set before the handlers are installed, so that they find the host from their first call.
    // Until then SIGINT and SIGTERM keep their default action and end the process, even in the
    // middle of Open.
    g_host = &host;
    // The braces zero the flags too, so SA_RESTART is off and a blocking call that a signal
    // interrupts can return with EINTR instead of being resumed.
    struct sigaction action {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A file over the size limit fails its write, which the stores report, rather than killing
    // the host with every client's session.
    std::signal(SIGXFSZ, SIG_IGN);
    host.Run();
    // The handlers stay installed after Run, so the pointer is cleared before `host` is destroyed;
    // a signal that comes later does nothing.
    g_host = nullptr;
    return 0;
}
