// tonkerel-server: the game's backend service (`serve`) and the operator's commands on its
// store. Every command takes the same --data-dir and --db, so they act on the store of a
// running server.
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include "engine/core/log.h"
#include "server/operator_commands.h"
#include "server/server_runtime.h"

namespace {

using namespace tonkerel::server;

// A variable that is set but empty counts as unset. With HOME=/home/p and no XDG_DATA_HOME the
// result is /home/p/.local/share/tonkerel-server; with neither, a relative path that depends on
// the working directory.
std::string defaultDataDir() {
    if (const char* dir = std::getenv("XDG_DATA_HOME"); dir && *dir)
        return (std::filesystem::path(dir) / "tonkerel-server").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (std::filesystem::path(home) / ".local/share/tonkerel-server").string();
    return "tonkerel-server-data";
}

// Fills in host and port only once the whole text has passed, so a refusal leaves `options` as it
// was. "[::1]:8640" gives host "::1" and port 8640.
bool splitListen(const std::string& listen, ServerOptions& options, std::string& error) {
    // The last colon is the one before the port, as an IPv6 host has colons of its own.
    auto colon = listen.rfind(':');
    // An empty port has to be caught here: strtol would read it as 0 and stop at the terminator,
    // which the test below accepts.
    if (colon == std::string::npos || colon + 1 == listen.size()) {
        error = "--listen takes HOST:PORT";
        return false;
    }
    std::string host = listen.substr(0, colon);
    // The brackets only set an IPv6 host apart from the port and are not part of the address.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    char* end = nullptr;
    long port = std::strtol(listen.c_str() + colon + 1, &end, 10);
    // `end` must have reached the terminator, so "80x" is refused. A number too large for a long
    // comes back as the largest long and fails the range test.
    if (*end != '\0' || port < 0 || port > 65535 || host.empty()) {
        error = "--listen takes HOST:PORT with a port of 0 to 65535";
        return false;
    }
    options.host = host;
    options.port = uint16_t(port);
    return true;
}

// The runtime the signal handler stops, since a handler gets no argument of ours. It is null
// except between a successful open() and the end of serve().
ServerRuntime* running = nullptr;

void onSignal(int) {
    if (running) running->stop();
}

// Returns the process's exit code: 2 for a bad --listen, 1 when the runtime can't open, 0 after a
// normal stop. `options` is a copy, so the host and port parsed here stay local.
int serve(ServerOptions options, const std::string& listen) {
    std::string error;
    if (!splitListen(listen, options, error)) {
        std::cerr << "tonkerel-server: " << error << "\n";
        return 2;
    }
    // The folder must exist before the log file is opened in it.
    std::filesystem::create_directories(options.dataDir);
    engine::Log::openFile((std::filesystem::path(options.dataDir) / "server.log").string());
    ServerRuntime runtime;
    if (!runtime.open(options, error)) {
        std::cerr << "tonkerel-server: " << error << "\n";
        return 1;
    }
    // Set before the handlers are installed, so that a signal arriving right after finds the
    // runtime to stop.
    running = &runtime;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // Without this, writing to a connection the client has closed could end the whole process;
    // ignored, the write fails with an error instead.
    std::signal(SIGPIPE, SIG_IGN);
    engine::Log::info("tonkerel-server: serving on " + options.host + ":" +
                      std::to_string(runtime.port()));
    // The port is asked of the runtime because --listen may give 0, which names no particular
    // port. std::endl flushes, so a program reading this through a pipe gets the line before run()
    // starts.
    std::cout << "tonkerel-server serving on http://" << options.host << ":" << runtime.port()
              << "/" << std::endl;
    runtime.run();
    // Reached after a signal has called stop() too, so stop() has to bear a second call.
    runtime.stop();
    // The handlers stay installed while `runtime` is destroyed on return, so the pointer must not
    // outlive it.
    running = nullptr;
    return 0;
}

// Opens the store of --data-dir / --db for an operator command.
template <typename Command>
int onStore(const std::string& dataDir, const std::string& db, Command command) {
    std::string error;
    // Created first because the default store is an SQLite file inside this folder.
    std::filesystem::create_directories(dataDir);
    auto store = openStore(db, dataDir, error);
    if (!store) {
        std::cerr << "tonkerel-server: " << error << "\n";
        return 1;
    }
    // The commands work on `store` by reference, so it must live until `command` has returned.
    // What `command` returns becomes the exit code; a store that doesn't open gives 1 without
    // running it.
    OperatorCommands commands(*store, std::cout, std::cerr);
    return command(commands);
}

}  // namespace

// Binds each option to a local variable, lets CLI11 fill them in, then runs the one command that
// was named. The variables must stay in scope until the command returns, because both the parser
// and the dispatch lambda refer to them.
int main(int argc, char** argv) {
    engine::Log::setConsoleLevel(engine::LogLevel::Warning);
    CLI::App app{"tonkerel-server: the game's backend service and its operator commands"};
    // Exactly one command is required here and again inside each group, such as `config` or
    // `songs`. The dispatch at the end relies on it: its last line takes whatever command is left.
    app.require_subcommand(1);
    std::string dataDir = defaultDataDir();
    std::string db;
    // Adds the two options to a single command, so they are written after its name, as in `ban
    // --data-dir DIR PLAYER`. Every command binds the same two variables, which works because only
    // one command is parsed per run.
    auto storeOptions = [&](CLI::App* command) {
        command->add_option("--data-dir", dataDir, "the server's data folder")
            ->capture_default_str();
        command->add_option(
            "--db", db,
            "postgresql://... for PostgreSQL; the SQLite file of the data folder when absent");
    };

    ServerOptions options;
    // Has its value before the option is bound, since capture_default_str() copies the value of
    // that moment into the help text.
    std::string listen = "127.0.0.1:8640";
    auto* serveCommand = app.add_subcommand("serve", "serve the game over HTTP");
    storeOptions(serveCommand);
    serveCommand->add_option("--listen", listen, "HOST:PORT to listen on")->capture_default_str();
    serveCommand->add_option("--ranks", options.ranksUrl,
                             "redis://HOST:PORT[/DB] to share ranks with other servers");
    // A count outside 1 to 64 is refused while parsing, so serve() isn't reached with it;
    // --workers has the same range.
    serveCommand->add_option("--threads", options.httpThreads, "HTTP threads")
        ->capture_default_str()
        ->check(CLI::Range(1, 64));
    serveCommand
        ->add_option("--workers", options.workerThreads, "threads for logins and store reads")
        ->capture_default_str()
        ->check(CLI::Range(1, 64));

    auto* config = app.add_subcommand("config", "the remote configuration the game reads at login");
    config->require_subcommand(1);
    std::string configPath;
    auto* configSet =
        config->add_subcommand("set", "replace the configuration by a JSON object file");
    storeOptions(configSet);
    configSet->add_option("FILE", configPath, "a JSON object")->required();
    auto* configShow = config->add_subcommand("show", "print the configuration");
    storeOptions(configShow);

    // Shared by `ban` and `unban`, of which one run can name only one.
    std::string player;
    auto* ban = app.add_subcommand("ban", "ban a player: they still log in and read the ban");
    storeOptions(ban);
    ban->add_option("PLAYER", player, "account id or user name")->required();
    auto* unban = app.add_subcommand("unban", "lift a player's ban");
    storeOptions(unban);
    unban->add_option("PLAYER", player, "account id or user name")->required();

    auto* promo = app.add_subcommand("promo", "cross-promotion entries sent with every login");
    promo->require_subcommand(1);
    PromoFields promoFields;
    int64_t promoId = 0;
    auto* promoAdd = promo->add_subcommand("add", "add an entry with its picture");
    storeOptions(promoAdd);
    promoAdd->add_option("--picture", promoFields.picturePath, "PNG or JPEG picture")->required();
    promoAdd->add_option("--url", promoFields.url, "page a tap opens");
    promoAdd->add_option("--name", promoFields.name, "title");
    promoAdd->add_option("--description", promoFields.description, "description");
    auto* promoList = promo->add_subcommand("list", "list the entries");
    storeOptions(promoList);
    auto* promoRemove = promo->add_subcommand("remove", "remove an entry");
    storeOptions(promoRemove);
    promoRemove->add_option("ID", promoId, "entry id")->required();

    std::string songId;
    int64_t count = 10;
    auto* top = app.add_subcommand("top", "a song's best scores");
    storeOptions(top);
    top->add_option("SONG", songId, "song id")->required();
    top->add_option("--count", count, "how many")->capture_default_str();

    auto* players = app.add_subcommand("players", "players");
    players->require_subcommand(1);
    auto* playersCount = players->add_subcommand("count", "count the accounts");
    storeOptions(playersCount);

    std::string eventCode;
    auto* events = app.add_subcommand("events", "events the game sent, kept for the operator");
    events->require_subcommand(1);
    auto* eventsCount = events->add_subcommand("count", "count the stored events of one code");
    storeOptions(eventsCount);
    eventsCount->add_option("CODE", eventCode, "event code, e.g. analytic or log_ads")->required();

    auto* songs = app.add_subcommand("songs", "songs the server announces to the game");
    songs->require_subcommand(1);
    SongFields songFields;
    auto* songsAdd = songs->add_subcommand("add", "add or replace a song from its level file");
    storeOptions(songsAdd);
    songsAdd->add_option("FILE", songFields.path, "the level (JSON)")->required();
    songsAdd->add_option("--id", songFields.id, "the song id: lower-case letters, digits, - and _")
        ->required();
    songsAdd->add_option("--title", songFields.title, "title (default: the level's)");
    songsAdd->add_option("--singer", songFields.singer, "singer (default: the level's)");
    auto* songsList = songs->add_subcommand("list", "list the songs added");
    storeOptions(songsList);

    auto* push = app.add_subcommand("push", "push messages to the players' devices");
    push->require_subcommand(1);
    PushFields pushFields;
    auto* pushSend = push->add_subcommand("send", "queue a notification; each device gets it once");
    storeOptions(pushSend);
    // Kept so that --all can exclude it: giving both is a parse error. Giving neither is not
    // refused by the parser, so that case reaches pushSend().
    auto* pushPlayer =
        pushSend->add_option("--player", pushFields.player, "account id or user name");
    pushSend->add_flag("--all", pushFields.all, "every player")->excludes(pushPlayer);
    pushSend->add_option("--title", pushFields.title, "the notification's title")->required();
    pushSend->add_option("--body", pushFields.body, "the notification's text")->required();
    pushSend->add_option("--action", pushFields.action,
                         "what opening it does in the game, e.g. comeback_and_unlock_song");

    // The macro returns from main itself on a bad command line and after --help, so the code below
    // runs only with a complete, valid command.
    CLI11_PARSE(app, argc, argv);

    // Copied only now because parsing is what gives both variables their final values.
    options.dataDir = dataDir;
    options.dbUrl = db;
    // Served before onStore() is considered, as the runtime is opened from the options and not
    // from a store opened here.
    if (serveCommand->parsed()) return serve(options, listen);
    // parsed() is true only for the command that was named, so the order of these tests doesn't
    // matter.
    return onStore(dataDir, db, [&](OperatorCommands& commands) {
        if (configSet->parsed()) return commands.configSet(configPath);
        if (configShow->parsed()) return commands.configShow();
        if (ban->parsed()) return commands.setBanned(player, true);
        if (unban->parsed()) return commands.setBanned(player, false);
        if (promoAdd->parsed()) return commands.promoAdd(promoFields);
        if (promoList->parsed()) return commands.promoList();
        if (promoRemove->parsed()) return commands.promoRemove(promoId);
        if (top->parsed()) return commands.top(songId, count);
        if (playersCount->parsed()) return commands.playersCount();
        if (eventsCount->parsed()) return commands.eventsCount(eventCode);
        if (songsAdd->parsed()) return commands.songsAdd(songFields);
        if (pushSend->parsed()) return commands.pushSend(pushFields);
        // `songs list` is the one command without a test of its own. A new command needs its line
        // above this one, or it would list the songs.
        return commands.songsList();
    });
}
