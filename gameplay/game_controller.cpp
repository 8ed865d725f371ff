#include "gameplay/game_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/resources.h"
#include "engine/tween/tween_manager.h"
#include "framework/motion.h"
#include "framework/toast_holder.h"
#include "framework/toast_manager.h"
#include "gameplay/box.h"
#include "gameplay/game_constants.h"
#include "gameplay/game_menu_link.h"
#include "gameplay/level_limits.h"
#include "progress/game_data_manager.h"
#include "progress/play_counter.h"

namespace tonkerel {

GameController* GameController::instance_ = nullptr;

namespace {

// Problems a refusal's log line names; a level may have thousands.
constexpr std::size_t kShownRefusals = 3;

void setVisible(engine::GameObject* object, bool visible) {
    if (object) object->setActive(visible);
}

}  // namespace

int PracticeRun::totalMissed() const {
    int total = 0;
    for (int count : missed) total += count;
    return total;
}

int PracticeRun::sectionOf(int row) const {
    const auto after = std::upper_bound(sectionStarts.begin(), sectionStarts.end(), row);
    return after == sectionStarts.begin() ? 0 : static_cast<int>(after - sectionStarts.begin()) - 1;
}

std::vector<int> PracticeRun::sectionsOf(const LevelData& level) {
    std::vector<int> starts;
    int rows = 0;
    if (level.segments.size() > 1) {
        for (const LevelSegment& segment : level.segments) {
            if (!segment.rows.empty()) starts.push_back(rows);
            rows += static_cast<int>(segment.rows.size());
        }
    } else {
        rows = level.segments.empty() ? 0 : static_cast<int>(level.segments.front().rows.size());
        for (int start = 0; start == 0 || start + kSectionRows / 2 < rows; start += kSectionRows) starts.push_back(start);
    }
    if (starts.empty()) starts.push_back(0);
    return starts;
}

void GameController::awake() {
    instance_ = this;
    engine().setTargetFrameRate(60);
}

void GameController::start() {
    board = parts_.board;
    topLine = parts_.topLine;
    bottomLine = parts_.bottomLine;
    if (parts_.camera) {
        // Every screen shows the same 6.25 units across; the lines keep their place on screen.
        const float oldSize = parts_.camera->orthographicSize();
        const float newSize = GameConstants::kVisibleWidth * 0.5f / parts_.camera->aspect();
        parts_.camera->setOrthographicSize(newSize);
        const float ratio = oldSize > 0.0f ? newSize / oldSize : 1.0f;
        for (engine::GameObject* line : {bottomLine, topLine}) {
            if (line) line->transform().setLocalPosition(line->transform().localPosition() * ratio);
        }
    }
    notes_.loadClips(engine().resources());
    notes_.prewarm(NotePlayer::kPrewarmedPlayers);
    notes_.noteVolume = NotePlayer::kNormalVolume;
    notes_.OctaveOffset = NotePlayer::fallbackBase;
}

void GameController::onDestroy() {
    engine::TweenManager& tweens = engine().tweens();
    tweens.stopAll(this);
    if (board) tweens.stopAll(board);
    for (engine::GameObject* badge : parts_.starBadges) {
        if (badge) tweens.stopAll(badge);
    }
    if (instance_ == this) instance_ = nullptr;
}

void GameController::setState(GameState next) {
    if (state == next) return;
    const GameState previous = state;
    state = next;
    observers_.onStateChanged(previous, next);
}

void GameController::setSpeed(float value) {
    speed = value;
    observers_.onSpeed(speed);
}

void GameController::setNextPlay(PlayMode mode, const PracticeRun& practice,
                                 std::optional<engine::Random::State> draws) {
    nextMode_ = mode;
    nextPractice_ = practice;
    nextDraws_ = draws;
}

bool GameController::initGame(const std::string& songId) {
    songId_ = songId;
    ++plays_;
    freeze(false);
    // Each play is asked for afresh: the next one is a normal play unless asked again.
    mode_ = nextMode_;
    practice_ = nextPractice_;
    nextMode_ = PlayMode::Normal;
    nextPractice_ = {};
    if (nextDraws_) engine().random().restore(*nextDraws_);
    nextDraws_.reset();
    playDraws_ = engine().random().state();
    sequencer = std::make_unique<LevelSequencer>(songId, this, songs_, engine().random());
    if (mode_ == PlayMode::Practice) {
        practice_.sectionStarts = PracticeRun::sectionsOf(sequencer->levelData);
        const int sections = static_cast<int>(practice_.sectionStarts.size());
        practice_.firstSection = std::clamp(practice_.firstSection, 0, sections - 1);
        practice_.missed.assign(static_cast<std::size_t>(sections), 0);
        practice_.wrongTaps.assign(static_cast<std::size_t>(sections), 0);
        sequencer->startRow = practice_.sectionStarts[static_cast<std::size_t>(practice_.firstSection)];
        sequencer->reset();
    }
    if (const std::vector<std::string> problems = LevelLimits::whyUnplayable(sequencer->levelData);
        !problems.empty()) {
        refuseLevel(problems);
        return false;
    }
    if (timeScale != 1.0f) {
        engine().time().setTimeScale(1.0f);
        timeScale = 1.0f;
    }
    notes_.loadLevelKeys(sequencer->levelData);
    engine().time().markLevelLoaded();
    replay();
    showStars(0, false);
    return true;
}

// A play of such a level would never end (a board that stands still, a box that never
// leaves) or would crawl (a box of countless notes), so none starts: the board is cleared,
// the start control stays hidden and pressStart finds no level.
void GameController::refuseLevel(const std::vector<std::string>& problems) {
    std::string shown;
    for (std::size_t i = 0; i < problems.size() && i < kShownRefusals; ++i)
        shown += (i == 0 ? "" : "; ") + problems[i];
    if (problems.size() > kShownRefusals) {
        shown += "; and " + std::to_string(problems.size() - kShownRefusals) + " more";
    }
    engine::Log::error("Level " + songId_ + " cannot be played: " + shown);
    stopCountdown();
    resetBoard(true);
    sequencer.reset();
    setVisible(parts_.startButton, false);
    setState(GameState::PREPARING);
    if (ToastHolder::current()) {
        if (ToastManager* toasts = ToastManager::Instance()) toasts->showToast(kRefusedToast);
    }
    observers_.onLevelRefused(songId_, problems.front());
}

void GameController::replay() {
    freeze(false);
    practice_.finished = false;
    std::fill(practice_.missed.begin(), practice_.missed.end(), 0);
    std::fill(practice_.wrongTaps.begin(), practice_.wrongTaps.end(), 0);
    resetSpeed();
    resetBoard(true);
    boxesPassedTotal = 0;
    round = 1;
    score = 0;
    stars = 0;
    started = false;
    revived_ = false;
    showBackground(0);
    setVisible(parts_.startButton, true);
    const LevelData* level = levelData();
    if (menu_) {
        menu_->updateScore(0, false);
        menu_->updateBottomInfo(level && level->songName ? *level->songName : "", songId_);
    }
    if (GameDataManager* hub = GameDataManager::instance()) hub->revivalCount = 0;
    // Practice and a watched replay leave the player's counts as they are.
    if (mode_ == PlayMode::Normal) PlayCounter::increaseNumberTimePlaySong();
    tapFloor = -1000.0f;
    notes_.clearTiming();
    prewarmPools();
    setState(GameState::PREPARING);
}

int GameController::prewarm(ObjectPool& pool, ObjectFactory factory, engine::GameObject& parent, int count) {
    if (!factory) return 0;
    const int have = static_cast<int>(pool.freeObjects().size() + pool.activeObjects().size());
    pool.reserve(static_cast<std::size_t>(std::max(have, count)));
    for (int i = have; i < count; ++i) {
        engine::GameObject* object = factory(parent, parts_.factoryContext);
        if (Box* box = object->getComponent<Box>()) box->setInfo(this, &pool);
        object->setActive(false);
        pool.addActive(object);
        pool.release(object);
    }
    return std::max(0, count - have);
}

void GameController::prewarmPools() {
    if (!board) return;
    engine::GameObject& labels = parts_.scoreLayer ? *parts_.scoreLayer : gameObject();
    prewarm(shortBoxPool, parts_.makeShortBox, *board, kPrewarmedShortBoxes);
    prewarm(longBoxPool, parts_.makeLongBox, *board, kPrewarmedLongBoxes);
    prewarm(bonusBoxPool, parts_.makeBonusBox, *board, kPrewarmedBonusBoxes);
    prewarm(scoreTextPool, parts_.makeScoreLabel, labels, kPrewarmedLabels);
    touch_.reserveEffects(prewarm(touchEffectPool, parts_.makeTouchEffect, gameObject(), kPrewarmedTouchEffects));
    prewarmLongBoxDots();
}

// A held long box lays a dot on each of its notes: every long box gets enough for the level's
// fullest one before the play, as no frame of it may make one.
void GameController::prewarmLongBoxDots() {
    const LevelData* level = levelData();
    if (!level) return;
    std::size_t most = 0;
    for (const LevelSegment& segment : level->segments) {
        for (const LevelRow& row : segment.rows) {
            for (const LevelCell& cell : row) {
                if (cell.num == 1 || cell.num == bonusNum || cell.sizeY < GameConstants::kLongBoxThreshold) continue;
                most = std::max(most, cell.notes.size() + cell.extraNotes.size());
            }
        }
    }
    for (const auto* list : {&longBoxPool.freeObjects(), &longBoxPool.activeObjects()}) {
        for (const auto& handle : *list) {
            if (Box* box = handle ? handle->getComponent<Box>() : nullptr) box->prewarmDots(static_cast<int>(most));
        }
    }
}

void GameController::pressStart() {
    if (!sequencer) return;
    if (state != GameState::PREPARING && state != GameState::GAME_OVER) return;
    if (revived_) {
        revived_ = false;
        startGame(4);
    } else {
        observers_.onPassStarted(false, round);
        startGame(1);
    }
}

void GameController::startGame(int kind) {
    setState(GameState::PLAYING);
    setVisible(parts_.startButton, false);
    started = true;
    if (menu_) menu_->hideGamePanel();
    stopCountdown();
    if (kind > 0) {
        countdownRoutine_ = startRoutine(countdown(kind));
    } else {
        elapsed = GameConstants::kCountdownSeconds;
    }
}

void GameController::showMessage(std::string_view text) {
    if (parts_.messageText) {
        parts_.messageText->setText(text);
        setVisible(&parts_.messageText->gameObject(), true);
    }
    observers_.onMessage(text);
}

engine::Routine GameController::countdown(int kind) {
    co_await engine::endOfFrame();
    CountDownText* counter = parts_.countdownText;
    if (kind == 2) {
        showMessage("Bonus Time");
    } else if (kind == 1) {
        char text[32];
        if (round < 4) {
            std::snprintf(text, sizeof text, "Round %d", round);
        } else {
            std::snprintf(text, sizeof text, "Endless");
        }
        showMessage(text);
    }
    if (kind == 1 || kind == 2) setVisible(parts_.startButton, false);
    bool finished = false;
    const int seconds = static_cast<int>(GameConstants::kCountdownSeconds) - 1;
    if (counter) {
        setVisible(&counter->gameObject(), true);
        counter->startCount(
            seconds,
            [this](int left) {
                char digits[8];
                std::snprintf(digits, sizeof digits, "%d", left);
                if (left > 0) {
                    observers_.onMessage(digits);
                    return;
                }
                parts_.countdownText->stopCount();
                if (engine::Text* label = parts_.countdownText->label()) label->setText("Start");
                observers_.onMessage("Start");
            },
            [&finished] { finished = true; });
        char first[8];
        std::snprintf(first, sizeof first, "%d", seconds);
        observers_.onMessage(first);
        co_await engine::waitUntil([&finished] { return finished; });
    } else {
        co_await engine::waitRealSeconds(seconds);
    }
    co_await engine::waitRealSeconds(1.0);
    endCountdown();
}

void GameController::stopCountdown() {
    stopRoutine(countdownRoutine_);
    countdownRoutine_ = {};
    // The counter's handlers point into the routine that was just ended.
    if (parts_.countdownText) parts_.countdownText->cancel();
}

void GameController::endCountdown() {
    if (parts_.countdownText) setVisible(&parts_.countdownText->gameObject(), false);
    if (parts_.messageText) setVisible(&parts_.messageText->gameObject(), false);
    for (engine::GameObject* badge : parts_.starBadges) setVisible(badge, false);
    setState(GameState::PLAYING);
}

bool GameController::pauseGame() {
    // The menus (the free piano's P among them) leave the last play as it was.
    const GameDataManager* hub = GameDataManager::instance();
    const bool onGame = !hub || hub->currentScreen == ScreenType::GAME_SCREEN;
    const bool underWay = state == GameState::PLAYING || (state == GameState::PREPARING && started);
    if (!sequencer || !underWay || !onGame) return false;
    stopCountdown();
    if (parts_.countdownText) setVisible(&parts_.countdownText->gameObject(), false);
    if (parts_.messageText) setVisible(&parts_.messageText->gameObject(), false);
    setState(GameState::PAUSE);
    freeze(true);
    return true;
}

void GameController::resumeGame() {
    if (sequencer) setState(GameState::PLAYING);
}

void GameController::resumeFromPause() {
    if (state != GameState::PAUSE) return;
    freeze(false);
    setState(GameState::PREPARING);
    if (started) countdownRoutine_ = startRoutine(countdown(4));
}

// A paused play holds every moving thing of the play at once through the time scale (the
// countdown counts real time, so the resume count still runs), and lets no note ring on.
void GameController::freeze(bool frozen) {
    if (frozen == frozen_) return;
    frozen_ = frozen;
    engine().time().setTimeScale(frozen ? 0.0f : timeScale);
    if (frozen) silenceNotes();
}

void GameController::silenceNotes() {
    for (const auto& handle : notes_.soundPool.activeObjects()) {
        auto* source = handle ? handle->getComponent<engine::AudioSource>() : nullptr;
        if (source && source->isPlaying()) source->stop();
    }
}

bool GameController::changeGameSpeed(float scale) {
    if (scale <= 0.0f || scale == timeScale) return false;
    if (!frozen_) engine().time().setTimeScale(scale);
    timeScale = scale;
    return true;
}

float GameController::GetTrueSpeed() const {
    const LevelData* level = levelData();
    return (level ? level->speedOffset : 0.0f) + GameConstants::kBaseSpeed;
}

void GameController::resetSpeed() { setSpeed(GetTrueSpeed() * speedFactor()); }

void GameController::updateScore(int newScore) {
    score = newScore;
    if (menu_) menu_->updateScore(newScore, true);
    observers_.onScore(newScore);
}

engine::Vec3 GameController::scoreTextPosition() const {
    return menu_ ? menu_->scoreTextPosition() : engine::Vec3{0.0f, 4.5f, 0.0f};
}

void GameController::playAddScoreText(Box& box, int points) {
    engine::GameObject* label = scoreTextPool.take();
    if (!label) {
        if (!parts_.makeScoreLabel) return;
        engine::GameObject* layer = parts_.scoreLayer ? parts_.scoreLayer : &gameObject();
        label = parts_.makeScoreLabel(*layer, parts_.factoryContext);
        scoreTextPool.addActive(label);
    }
    if (auto* text = label->getComponent<engine::Text>()) {
        char shown[16];
        std::snprintf(shown, sizeof shown, "+%d", points);
        text->setText(shown);
    }
    // The label rides along on the box: it sits at the box's top.
    label->setParent(&box.gameObject(), false);
    label->transform().setLocalPosition({0.0f, box.height, -1.0f});
    box.scoreLabel = label;
}

void GameController::releaseScoreLabel(engine::GameObject* label) {
    engine::GameObject* layer = parts_.scoreLayer ? parts_.scoreLayer : &gameObject();
    label->setParent(layer, false);
    scoreTextPool.release(label, false);
}

bool GameController::isTriggerEnterTop(const Box& box) const {
    return topLine && topLine->transform().localPosition().y >= box.transform().position().y;
}

bool GameController::isTriggerEnterBottom1(const Box& box) const {
    return bottomLine && bottomLine->transform().localPosition().y >= box.transform().position().y;
}

bool GameController::isTriggerExitBottom1(const Box& box) const {
    return bottomLine &&
           box.height <= bottomLine->transform().localPosition().y - box.transform().position().y;
}

void GameController::update() {
    // Left from a pause some other way (the menu, a new song): the play's clock runs again.
    if (frozen_ && state != GameState::PAUSE) freeze(false);
    engine::Input& input = engine().input();
    if (input.getKeyDown(engine::Key::P)) {
        if (state == GameState::PAUSE) {
            resumeFromPause();
        } else {
            pauseGame();
        }
    }
    if (state != GameState::PLAYING || !sequencer || !board) return;
    const float dt = engine().time().deltaTime();
    elapsed += dt;
    runSpawner();
    if (elapsed > GameConstants::kCountdownSeconds) {
        moving = true;
        engine::Vec3 at = board->transform().localPosition();
        at.y -= speed * dt;
        board->transform().setLocalPosition(at);
        touch_.process();
    }
}

void GameController::runSpawner() {
    spawnTimer += engine().time().deltaTime();
    if (spawnTimer < GameConstants::kSpawnInterval && boxesSpawned - boxesInScreen > 0) return;
    spawnTimer = 0.0f;
    const LevelData& level = sequencer->levelData;
    if (boxesSpawned >= level.numNote) return;
    if (boxesSpawned - boxesInScreen >= GameConstants::queueLimit()) return;
    LevelRow* row = sequencer->nextRow(bonusPhase);
    if (!row) return;
    for (std::size_t i = 0; i < row->size(); ++i) spawnBox((*row)[i], static_cast<int>(i));
    prevLaneSecond = laneSecond;
    prevLaneFirst = laneFirst;
    laneFirst = laneSecond = -1;
}

int GameController::pickLane(int i) {
    engine::Random& random = engine().random();
    // A bounded number of draws: a row can always be placed, but malformed levels must not hang.
    for (int attempt = 0; attempt < 64; ++attempt) {
        if (i == 0) {
            const int lane = random.range(0, 4);
            if (lane != prevLaneFirst && lane != prevLaneSecond) return laneFirst = lane;
        } else {
            const int lane = (laneFirst < 2 ? 2 : 0) + random.range(0, 2);
            if (lane != prevLaneFirst && lane != prevLaneSecond && lane != laneFirst) {
                return laneSecond = lane;
            }
        }
    }
    const int fallback = i == 0 ? 0 : (laneFirst < 2 ? 2 : 0);
    return i == 0 ? (laneFirst = fallback) : (laneSecond = fallback);
}

Box* GameController::takeBox(int cellNum, float sizeY) {
    ObjectPool* pool = &longBoxPool;
    ObjectFactory factory = parts_.makeLongBox;
    if (cellNum == bonusNum) {
        pool = &bonusBoxPool;
        factory = parts_.makeBonusBox;
    } else if (cellNum == 1 || sizeY < GameConstants::kLongBoxThreshold) {
        pool = &shortBoxPool;
        factory = parts_.makeShortBox;
    }
    engine::GameObject* object = pool->take();
    if (!object) {
        if (!factory) return nullptr;
        object = factory(*board, parts_.factoryContext);
        pool->addActive(object);
        if (Box* made = object->getComponent<Box>()) made->setInfo(this, pool);
    }
    return object->getComponent<Box>();
}

void GameController::spawnBox(LevelCell& cell, int i) {
    Box* box = takeBox(cell.num, cell.sizeY);
    if (!box) return;
    const int lane = pickLane(i);
    const engine::Vec3 laneAt = parts_.lanes[static_cast<std::size_t>(lane)]
                                    ? parts_.lanes[static_cast<std::size_t>(lane)]->transform().localPosition()
                                    : engine::Vec3{};
    engine::Vec3 position = laneAt;
    if (boxesSpawned > 0 && lastRowBox) {
        position = {laneAt.x, lastRowBox->transform().localPosition().y + (i == 0 ? lastRowHeight : 0.0f), 1.0f};
    }
    ++boxesSpawned;
    const float length = cell.length != 0.0f ? cell.length : static_cast<float>(sequencer->levelData.minLength);
    box->initBox(boxesSpawned, cell.num, cell.speed, length, &cell.notes, &cell.extraNotes, position);
    box->section = mode_ == PlayMode::Practice ? practice_.sectionOf(sequencer->lastRowNumber) : 0;
    box->setScaleBox(cell.sizeY, cell.num);
    if (i == 0) {
        lastRowBox = box;
        lastRowHeight = cell.sizeY;
    }
    observers_.onSpawn(boxesSpawned, lane, box->kind(), position.y);
}

void GameController::countBoxInScreen() { ++boxesInScreen; }

int GameController::starLevel(int passed) const {
    const LevelData* level = levelData();
    if (!level) return 0;
    if (passed >= level->wholeNotes) return 3;
    if (passed >= level->halfNotes) return 2;
    if (passed >= level->quarterNotes) return 1;
    return 0;
}

void GameController::countBoxPass() {
    ++boxesPassed;
    if (!bonusPhase) ++boxesPassedTotal;
    const int level = starLevel(boxesPassedTotal);
    if (level > stars) {
        stars = level;
        showStars(stars, true);
        setSpeed(speed + speedFactor());
        showBackground(stars);
        observers_.onStars(stars);
    }
    if (boxesPassed == boxesSpawned) {
        if (mode_ == PlayMode::Practice && !bonusPhase) {
            endPractice();
        } else if (bonusPhase) {
            startNextRound();
        } else {
            startBonusTime();
        }
    }
}

void GameController::showStars(int count, bool badge) {
    engine::TweenManager& tweens = engine().tweens();
    for (int k = 0; k < 3; ++k) {
        engine::GameObject* b = parts_.starBadges[static_cast<std::size_t>(k)];
        if (!b) continue;
        const bool pop = badge && count == k + 1;
        tweens.stopAll(b);
        b->setActive(pop);
        if (!pop) continue;
        // Pops in from three times its size (fades in, with reduced motion), then leaves after a pause.
        const float start = Motion::startOf(3.0f, 1.0f);
        b->transform().setLocalScale({start, start, 1.0f});
        Motion::move<float>(tweens, b, 3.0f, 1.0f, 1.0f).onUpdate([b](float s) {
            b->transform().setLocalScale({s, s, 1.0f});
        });
        Motion::fadeIn(tweens, b, b->getComponent<engine::UiGraphic>(), 1.0f);
        tweens.delayedCall(b, 3.0f, [b] { b->setActive(false); });
    }
    for (int k = 0; k < 3; ++k) {
        const bool shown = count > 0 && (k == 0 || count >= k);
        setVisible(parts_.starMarks[static_cast<std::size_t>(k)], shown);
    }
}

void GameController::showBackground(int level) {
    if (level < 0 || level >= static_cast<int>(parts_.backgrounds.size())) return;
    for (std::size_t i = 0; i < parts_.backgrounds.size(); ++i) {
        setVisible(parts_.backgrounds[i], static_cast<int>(i) == level);
    }
}

void GameController::startBonusTime() {
    resetBoard(false);
    bonusPhase = true;
    observers_.onPassStarted(true, round);
    engine::Log::info("startBonusTime :: ");
    if (sequencer->bonusRowLimit == 0) {
        // Too short a song for bonus rows: nothing would ever end this pass.
        startNextRound();
        return;
    }
    startGame(2);
}

void GameController::startNextRound() {
    ++round;
    setSpeed(speed + speedFactor());
    bonusPhase = false;
    showStars(stars, true);
    resetBoard(false);
    observers_.onPassStarted(false, round);
    startGame(1);
    char line[40];
    std::snprintf(line, sizeof line, "startNextRound :: %d", round);
    engine::Log::info(line);
}

void GameController::resetBoard(bool destroy) {
    for (ObjectPool* pool : {&shortBoxPool, &longBoxPool, &bonusBoxPool}) {
        // Boxes cleared off the board start their next life fresh.
        for (const auto& handle : pool->activeObjects()) {
            if (Box* box = handle ? handle->getComponent<Box>() : nullptr) {
                if (box->scoreLabel) releaseScoreLabel(box->scoreLabel);
                box->reset();
            }
        }
        destroy ? pool->destroyAll() : pool->releaseAll();
    }
    destroy ? scoreTextPool.destroyAll() : scoreTextPool.releaseAll();
    if (sequencer) sequencer->reset();
    elapsed = 0.0f;
    boxesPassed = boxesSpawned = boxesInScreen = 0;
    lastRowBox = nullptr;
    if (board) {
        engine().tweens().stopAll(board);
        board->transform().setLocalPosition({0.0f, 0.0f, 0.0f});
    }
    touch_.clear();
}

void GameController::onApplicationPause(bool paused) {
    const GameDataManager* hub = GameDataManager::instance();
    const bool onGame = !hub || hub->currentScreen == ScreenType::GAME_SCREEN;
    if (paused) {
        if (onGame && (state == GameState::PREPARING || state == GameState::PLAYING)) {
            if (!pauseGame()) {
                // Waiting for the start control: nothing runs, so nothing to freeze.
                stopCountdown();
                setState(GameState::PAUSE);
            }
        }
        return;
    }
    resumeFromPause();
}

void GameController::countPracticeMiss(const Box& box, bool wrongTap) {
    std::vector<int>& counts = wrongTap ? practice_.wrongTaps : practice_.missed;
    if (box.section >= 0 && box.section < static_cast<int>(counts.size())) ++counts[static_cast<std::size_t>(box.section)];
    observers_.onPracticeMiss(box.index, box.section, wrongTap);
}

// The practised part has been played through: the summary takes over, nothing is saved.
void GameController::endPractice() {
    practice_.finished = true;
    showStars(0, false);
    scoreTextPool.releaseAll();
    engine::Log::info("Practice over");
    setState(GameState::GAME_OVER);
    observers_.onPracticeEnded(practice_.totalMissed());
}

}  // namespace tonkerel

namespace tonkerel {

void GameController::tapBox(Box& box, float relY) {
    const engine::Vec3 at = box.transform().localPosition();
    touch_.tap(box, {at.x, at.y + relY});
}

void GameController::playListSound(const NoteChord& chord, Box& box, bool secondTrack) {
    notes_.playListSound(chord, box, secondTrack);
}

void GameController::playSound(int noteId, float lengthMs) { notes_.playSound(noteId, lengthMs); }

void GameController::playNote(int noteId, float lengthMs, bool secondTrack) {
    notes_.playNote(noteId, lengthMs, secondTrack);
}

void GameController::calculateDelay(Box& box) { notes_.calculateDelay(box); }

void GameController::failAt(const engine::Vec3& scale, const engine::Vec3& position) {
    if (parts_.failBox) parts_.failBox->showBoxSelectedFail(this, scale, position);
}

void GameController::showPreGameOver(const engine::Vec3& point) {
    auto lanesAt = [this](float x) -> engine::GameObject* {
        for (engine::GameObject* lane : parts_.lanes) {
            if (!lane) continue;
            const float laneX = lane->transform().localPosition().x;
            if (laneX - 0.78f <= x && x < laneX + 0.78f) return lane;
        }
        return nullptr;
    };
    for (ObjectPool* pool : {&shortBoxPool, &longBoxPool}) {
        const bool longPool = pool == &longBoxPool;
        for (const auto& handle : pool->activeObjects()) {
            Box* box = handle ? handle->getComponent<Box>() : nullptr;
            if (!box) continue;
            const engine::Vec3 at = box->transform().position();
            const float span = longPool ? box->height : box->transform().localScale().y;
            if (point.y < at.y || point.y >= at.y + span) continue;
            engine::GameObject* lane = lanesAt(point.x);
            if (!lane) continue;
            if (mode_ == PlayMode::Practice) {
                countPracticeMiss(*box, true);
                return;
            }
            cause_ = GameOverCause::WrongTap;
            setState(GameState::PRE_GAME_OVER);
            notes_.noteVolume = 1.0f;
            playNote(NotePlayer::kFailNote, 2000.0f, false);
            notes_.noteVolume = NotePlayer::kNormalVolume;
            const engine::Vec3 failScale =
                parts_.failBox ? parts_.failBox->transform().localScale() : engine::Vec3{1.0f, 1.0f, 1.0f};
            failAt({failScale.x, span, box->transform().localScale().z},
                   {lane->transform().localPosition().x, at.y, at.z});
            return;
        }
    }
}

void GameController::showPreGameOverByNoteOver(Box& box, bool isLong) {
    if (mode_ == PlayMode::Practice) {
        // Marked red and counted; it falls on and leaves the screen as a played box would.
        box.missed = true;
        countPracticeMiss(box, false);
        return;
    }
    cause_ = GameOverCause::MissedBox;
    setState(GameState::PRE_GAME_OVER);
    // Pull the board back so the missed box comes into view again.
    const engine::Vec3 from = board->transform().localPosition();
    engine::GameObject* moved = board;
    engine().tweens().stopAll(board);
    engine().tweens().value(board, from.y, from.y + 3.0f, 2.0f).onUpdate([moved](float y) {
        engine::Vec3 at = moved->transform().localPosition();
        at.y = y;
        moved->transform().setLocalPosition(at);
    });
    playNote(NotePlayer::kFailNote, 2000.0f, false);
    engine::Vec3 scale = box.transform().localScale();
    if (isLong) {
        const float width = box.parts().longBody ? box.parts().longBody->transform().localScale().x : Box::kShortWidth;
        scale = {width, box.height, 0.0f};
    }
    failAt(scale, box.transform().position());
}

void GameController::gameOver() {
    engine::Log::info("GameOver");
    setState(GameState::GAME_OVER);
    showStars(0, false);
    scoreTextPool.releaseAll();
    observers_.onGameOver(cause_);
    const LevelData* level = levelData();
    // A watched replay ends here: nothing is saved, reported or offered.
    if (menu_ && mode_ == PlayMode::Normal) {
        menu_->showGameOver(level && level->songName ? *level->songName : "", score,
                            starLevel(boxesPassedTotal), songId_, speed);
    }
}

void GameController::revival() {
    GameDataManager* hub = GameDataManager::instance();
    if (hub) ++hub->revivalCount;
    if (!parts_.startButton) {
        if (engine::GameObject* canvas = scene().find("Canvas")) {
            engine::GameObject* container = canvas->findChild("GameContainer");
            parts_.startButton = container ? container->findChild("ButtonStart") : nullptr;
        }
    }
    setVisible(parts_.startButton, true);
    elapsed = 0.0f;
    revived_ = true;
    // The lowest box still to be played decides how far the board comes back.
    bool haveHeight = false;
    float lowest = 0.0f;
    revivalScratch_.clear();
    for (ObjectPool* pool : {&shortBoxPool, &longBoxPool}) {
        for (const auto& handle : pool->activeObjects()) {
            Box* box = handle ? handle->getComponent<Box>() : nullptr;
            if (!box) continue;
            const float y = box->transform().position().y;
            if (!haveHeight) {
                haveHeight = true;
                lowest = y;
            } else if (!box->touched && y < lowest) {
                lowest = y;
            }
            if (box->touched) revivalScratch_.push_back(box);
        }
    }
    for (Box* box : revivalScratch_) box->endMoving();
    revivalScratch_.clear();
    const float firstLaneY = parts_.lanes[0] ? parts_.lanes[0]->transform().position().y : 0.0f;
    engine().tweens().stopAll(board);
    engine::Vec3 at = board->transform().position();
    board->transform().setPosition({at.x, -std::fabs(lowest - firstLaneY), at.z});
    notes_.clearTiming();
    observers_.onRevival(hub ? hub->revivalCount : 0);
}

}  // namespace tonkerel
