#include "app/play_field.h"

#include "app/box_animations.h"
#include "app/box_view.h"
#include "app/keyboard_lanes.h"
#include "app/play_hud_layout.h"
#include "app/play_look.h"
#include "app/screen_fitter.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/render/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "screens/canvas_scale_fitter.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"
#include "gameplay/box.h"
#include "gameplay/button_melody.h"
#include "gameplay/game_audio.h"
#include "gameplay/game_constants.h"
#include "progress/game_data_manager.h"

namespace tonkerel {
namespace {

engine::GameObject& child(engine::GameObject& parent, const char* name,
                          engine::Vec3 at = {0, 0, 0}) {
    engine::GameObject& object = parent.scene().createObject(name, &parent);
    object.transform().setLocalPosition(at);
    return object;
}

engine::Text& label(engine::GameObject& parent, const char* name, engine::Vec3 at, float size) {
    engine::Text* text = child(parent, name, at).addComponent<engine::Text>();
    text->fontSize = size;
    return *text;
}

engine::GameObject* makeDot(engine::GameObject& container) {
    engine::GameObject& dot = child(container, "Dot");
    dot.transform().setLocalScale({0.28f, 0.28f, 1.0f});
    addDotAnimations(*dot.addComponent<engine::Animator>());
    PlayLook::dot(dot);
    return &dot;
}

// The common part of every box: the component, its animator and its body.
Box& makeBox(engine::GameObject& parent, const char* name, Box::Parts& parts) {
    engine::GameObject& object = child(parent, name);
    Box* box = object.addComponent<Box>();
    parts.animator = object.addComponent<engine::Animator>();
    addBoxAnimations(*parts.animator);
    parts.body = &child(object, "Body");
    return *box;
}

engine::GameObject* makeShortBox(engine::GameObject& board, void*) {
    Box::Parts parts;
    Box& box = makeBox(board, "ShortBox", parts);
    box.setParts(parts);
    PlayLook::shortBox(box.gameObject());
    box.gameObject().addComponent<BoxView>();
    return &box.gameObject();
}

engine::GameObject* makeLongBox(engine::GameObject& board, void*) {
    Box::Parts parts;
    Box& box = makeBox(board, "LongBox", parts);
    engine::GameObject& object = box.gameObject();
    parts.longBody = &child(object, "LongBody", {0.0f, 1.15f, 0.0f});
    parts.holdBar = &child(object, "HoldBar", {0.0f, 0.0f, -0.1f});
    parts.holdHead = &child(object, "HoldHead", {0.0f, 0.5f, -0.2f});
    parts.dotContainer = &child(object, "Dots", {0.0f, 0.0f, -0.3f});
    parts.dotAnchor = &child(object, "DotAnchor");
    parts.makeDot = &makeDot;
    box.setParts(parts);
    // Enough for a long box's main and second-track notes; more are made if a level needs them.
    box.prewarmDots(12);
    PlayLook::longBox(object);
    object.addComponent<BoxView>();
    return &object;
}

engine::GameObject* makeBonusBox(engine::GameObject& board, void*) {
    Box::Parts parts;
    Box& box = makeBox(board, "BonusBox", parts);
    parts.coin = &child(box.gameObject(), "Coin", {0.0f, 0.462f, 0.0f});
    box.setParts(parts);
    PlayLook::bonusBox(box.gameObject());
    box.gameObject().addComponent<BoxView>();
    return &box.gameObject();
}

engine::GameObject* makeScoreLabel(engine::GameObject& layer, void*) {
    engine::Text& text = label(layer, "ScoreLabel", {0, 0, 0}, 44.0f);
    PlayLook::scoreLabel(text.gameObject());
    return &text.gameObject();
}

// Effects sit in the world, not on the board: they stay where the finger was.
engine::GameObject* makeTouchEffect(engine::GameObject& parent, void*) {
    engine::GameObject& effect = parent.scene().createObject("TouchEffect");
    addTouchEffectAnimation(*effect.addComponent<engine::Animator>());
    PlayLook::touchEffect(effect);
    return &effect;
}

engine::GameObject* makeSoundPlayer(engine::GameObject& parent, void*) {
    engine::GameObject& player = child(parent, "Sound");
    // The game's group: the notes' volume of the settings is its volume.
    player.addComponent<engine::AudioSource>()->setGroup(engine::MixerGroup::Game);
    return &player;
}

// A star drawn with text: DejaVu has the glyph, so it needs no picture.
engine::GameObject& star(engine::GameObject& parent, const char* name, engine::Vec2 anchor,
                         engine::Vec2 at, float size, engine::Color color) {
    engine::Text& glyph =
        engine::UiBuilder::text(parent, name, anchor, at, {size, size}, size, color);
    glyph.setText("\u2605");
    glyph.gameObject().setActive(false);
    return glyph.gameObject();
}

}  // namespace

void PlayField::buildGameUi(PlayField& field) {
    PlayFieldParts& parts = field.parts;
    engine::Scene& scene = field.controller->scene();
    field.canvas = &scene.createObject("Canvas");
    engine::RectTransform::ensure(*field.canvas);
    field.scaler = field.canvas->addComponent<engine::CanvasScaler>();
    field.canvas->addComponent<engine::Canvas>();
    // Width on a phone, height on anything wider than 16:9, as the window changes.
    field.canvas->addComponent<CanvasScaleFitter>();
    field.canvas->addComponent<engine::EventSystem>();
    engine::GameObject& container = child(*field.canvas, "GameContainer");
    engine::RectTransform::ensure(container).stretchToFill();

    const engine::Color white{1.0f, 1.0f, 1.0f, 1.0f};
    const engine::Color base = GameConstants::kColorBase;
    field.scoreText = &engine::UiBuilder::text(container, "Score", {0.5f, 1.0f}, {0.0f, -95.0f},
                                               {600.0f, 150.0f}, 120.0f, white, "0");
    field.songNameText =
        &engine::UiBuilder::text(container, "SongName", {0.5f, 0.0f}, {0.0f, 88.0f},
                                 {600.0f, 50.0f}, 30.0f, {1.0f, 1.0f, 1.0f, 0.55f});

    // The start control: a rounded pill low on the screen.
    engine::GameObject& start = engine::UiBuilder::place(container, "ButtonStart", {0.5f, 0.0f},
                                                         {0.0f, 300.0f}, {340.0f, 120.0f});
    engine::UiImage* pill = start.addComponent<engine::UiImage>();
    pill->gradient = true;
    pill->color = GameConstants::kColorBase;
    pill->gradientBottom = GameConstants::kColorBase * 0.6f;
    pill->gradientBottom.a = 1.0f;
    pill->cornerRadius = 60.0f;
    pill->outlineColor = {1.0f, 1.0f, 1.0f, 0.8f};
    pill->outlineThickness = 4.0f;
    engine::Button* button = start.addComponent<engine::Button>();
    button->setTargetGraphic(pill);
    GameController* controller = field.controller;
    button->onClick.addListener([controller] { controller->pressStart(); });
    engine::Text& startLabel =
        engine::UiBuilder::text(start, "Label", {0.5f, 0.5f}, {0.0f, 0.0f}, {340.0f, 120.0f}, 54.0f,
                                {0.05f, 0.1f, 0.16f, 1.0f});
    startLabel.setText("START");
    parts.startButton = &start;

    for (int k = 0; k < 3; ++k) {
        static const char* badges[] = {"StarBadge1", "StarBadge2", "StarBadge3"};
        static const char* marks[] = {"StarMark1", "StarMark2", "StarMark3"};
        parts.starBadges[static_cast<std::size_t>(k)] = &star(
            container, badges[k], {0.5f, 1.0f}, {0.0f, -330.0f}, 150.0f, {1.0f, 0.84f, 0.3f, 1.0f});
        parts.starMarks[static_cast<std::size_t>(k)] = &star(
            container, marks[k], {0.5f, 1.0f}, {-60.0f + 60.0f * static_cast<float>(k), -205.0f},
            50.0f, {1.0f, 0.84f, 0.3f, 1.0f});
    }
    engine::Text& countdownLabel = engine::UiBuilder::text(
        container, "CountDown", {0.5f, 0.5f}, {0.0f, -70.0f}, {400.0f, 260.0f}, 220.0f, white);
    parts.countdownText = countdownLabel.gameObject().addComponent<CountDownText>();
    parts.countdownText->setLabel(&countdownLabel);
    countdownLabel.gameObject().setActive(false);
    parts.messageText = &engine::UiBuilder::text(container, "Message", {0.5f, 0.5f}, {0.0f, 100.0f},
                                                 {600.0f, 110.0f}, 76.0f, base);
    parts.messageText->gameObject().setActive(false);
    parts.scoreLayer = &child(container, "ScoreLayer");
}

PlayField PlayField::build(engine::Scene& scene,
                           const std::function<void(GameDataManager&)>& setupHub) {
    PlayField field;
    PlayFieldParts& parts = field.parts;

    engine::GameObject& hubObject = scene.createObject("GameDataManager");
    hubObject.setActive(false);
    field.hub = hubObject.addComponent<GameDataManager>();
    if (setupHub) setupHub(*field.hub);
    hubObject.setActive(true);

    engine::GameObject& cameraObject = scene.createObject("Main Camera");
    cameraObject.transform().setLocalPosition({0.0f, 0.0f, -10.0f});
    parts.camera = cameraObject.addComponent<engine::Camera>();
    parts.camera->setOrthographicSize(kLayoutCameraSize);

    engine::GameObject& backgrounds = scene.createObject("Backgrounds");
    for (int level = 0; level < 4; ++level) {
        static const char* names[] = {"Background0", "Background1", "Background2", "Background3"};
        parts.backgrounds.push_back(&child(backgrounds, names[level], {0.0f, 0.0f, 10.0f}));
        PlayLook::background(*parts.backgrounds.back(), level);
    }

    engine::GameObject& controllerObject = scene.createObject("GameController");
    field.controller = controllerObject.addComponent<GameController>();

    field.melody = scene.createObject("ButtonMelody").addComponent<ButtonMelody>();
    field.melody->setController(field.controller);
    field.audio = scene.createObject("GameAudio").addComponent<GameAudio>();
    field.audio->setMelody(field.melody);
    field.audio->setStoredMusicSetting(field.hub->isMusicEnale());
    field.audio->setStoredSoundSetting(field.hub->isSoundEnale());

    parts.board = &scene.createObject("Board");
    engine::GameObject& lanes = scene.createObject("Lanes");
    for (int i = 0; i < 4; ++i) {
        static const char* names[] = {"Lane0", "Lane1", "Lane2", "Lane3"};
        parts.lanes[static_cast<std::size_t>(i)] =
            &child(lanes, names[i], {kLaneXs[i], kFirstRowY, 1.0f});
    }
    PlayLook::laneLines(lanes);
    parts.bottomLine = &scene.createObject("Bottom1");
    parts.bottomLine->transform().setLocalPosition({0.0f, kBottomLineY, 0.0f});
    PlayLook::bottomLine(*parts.bottomLine);
    parts.topLine = &scene.createObject("Top");
    parts.topLine->transform().setLocalPosition({0.0f, kTopLineY, 0.0f});

    // The fail display rides on the board, so it stays on the missed box as the board moves.
    Box::Parts failParts;
    Box& failBox = makeBox(*parts.board, "FailBox", failParts);
    failBox.setParts(failParts);
    PlayLook::failBox(failBox.gameObject());
    failBox.gameObject().setActive(false);
    parts.failBox = &failBox;

    buildGameUi(field);
    // After the controller, so its own start-up fit of the camera comes first.
    field.room = scene.createObject("ScreenRoom").addComponent<ScreenRoom>();
    ScreenFitter* fitter = scene.createObject("ScreenFitter").addComponent<ScreenFitter>();
    fitter->setup(parts.camera, parts.bottomLine, parts.topLine, kLayoutCameraSize);
    fitter->useRoom(field.room);
    field.hud = field.canvas->addComponent<PlayHudLayout>();
    field.hud->useRoom(field.room);
    field.hud->setParts({field.canvas->getComponent<engine::Canvas>(), field.scoreText, field.songNameText,
                         parts.starMarks, parts.starBadges, nullptr});
    field.keyboard = scene.createObject("KeyboardLanes").addComponent<KeyboardLanes>();
    field.keyboard->setController(field.controller);

    parts.makeShortBox = &makeShortBox;
    parts.makeLongBox = &makeLongBox;
    parts.makeBonusBox = &makeBonusBox;
    parts.makeScoreLabel = &makeScoreLabel;
    parts.makeTouchEffect = &makeTouchEffect;
    parts.makeSoundPlayer = &makeSoundPlayer;

    field.controller->setParts(parts);
    return field;
}

}  // namespace tonkerel
