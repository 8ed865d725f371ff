#include "gameplay/play_observer.h"

namespace tonkerel {

const char* boxKindName(BoxKind kind) {
    switch (kind) {
        case BoxKind::Short: return "short";
        case BoxKind::Long: return "long";
        case BoxKind::MultiShort: return "multiShort";
        case BoxKind::Bonus: return "bonus";
    }
    return "?";
}

const char* gameOverCauseName(GameOverCause cause) {
    return cause == GameOverCause::WrongTap ? "wrongTap" : "missedBox";
}

}  // namespace tonkerel
