#pragma once
// A top-down plan of a built level for designers: the road pieces with their width and kind, and
// the footprint of everything placed on them (gate panels with their numbers, year items,
// enemies with their patrol lines, obstacles, speed bands, mini-game items and stations, the
// Plinko board, the pre-ending blocks with their health). It is read off the level the game
// built, so the plan shows what a player meets. Plan coordinates are the world's x (right) and
// z (forward); height is dropped.

#include <glm/common.hpp>
#include <glm/vec2.hpp>

#include <string>
#include <vector>

namespace game {

class RunnerLevel;

/// The plan of one level.
class LevelMap {
public:
    /// What a road piece is.
    enum class PieceKind { Road, PreEnding, MiniGame, Plinko, Ending };
    /// What a mark on the plan is.
    enum class MarkKind {
        PowerPanel,
        RatePanel,
        RangePanel,
        BombPanel,
        OtherPanel,
        YearItem,
        Enemy,
        Obstacle,
        SpeedUpBand,
        SlowDownBand,
        Coin,
        Container,
        MiniGameStation,
        PlinkoBoard,
        Block,
    };

    /// One point across the road, every world unit or so along a piece.
    struct Section {
        /// Chain distance, world units.
        float distance = 0.0f;
        /// Left edge, centre and right edge, plan coordinates.
        glm::vec2 left{0.0f}, centre{0.0f}, right{0.0f};
    };
    /// One road piece.
    struct Piece {
        /// What the piece is.
        PieceKind kind = PieceKind::Road;
        /// Object name of the piece.
        std::string name;
        /// Chain distances where it starts and ends, world units.
        float startDistance = 0.0f, endDistance = 0.0f;
        /// Pre-ending piece: rows of blocks.
        int rows = 0;
        /// From start to end.
        std::vector<Section> sections;
    };
    /// The footprint of one placed thing (an axis-aligned box of the plan).
    struct Mark {
        /// What it is.
        MarkKind kind = MarkKind::Obstacle;
        /// Corners of the footprint, plan coordinates.
        glm::vec2 min{0.0f}, max{0.0f};
        /// Short text shown on it ("+120", "HP 4"); may be empty.
        std::string label;
    };
    /// A patrol: where a moving enemy or obstacle goes to and fro.
    struct Patrol {
        /// Who patrols (Enemy or Obstacle).
        MarkKind kind = MarkKind::Enemy;
        /// The two ends, plan coordinates.
        glm::vec2 from{0.0f}, to{0.0f};
    };

    /// Reads the plan off an initialised level.
    static LevelMap FromLevel(const RunnerLevel& level);

    /// Road pieces in chain order.
    std::vector<Piece> pieces;
    /// Placed things, roads' own content included.
    std::vector<Mark> marks;
    /// Patrol lines.
    std::vector<Patrol> patrols;
    /// Sum of the pieces' lengths, world units.
    float length = 0.0f;

    /// Smallest and largest plan coordinates of everything on the plan.
    glm::vec2 Min() const;
    glm::vec2 Max() const;
    /// The marks of one kind.
    int Count(MarkKind kind) const;
    /// Designer's name of a mark kind ("Rate panel").
    static const char* MarkKindName(MarkKind kind);
    /// Designer's name of a piece kind ("pre-ending").
    static const char* PieceKindName(PieceKind kind);
};

}  // namespace game
