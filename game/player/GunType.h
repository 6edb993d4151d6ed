#pragma once
// The guns that have a data collection.

namespace game {

/// A gun kind; only Main has a collection.
enum class GunType { None = 0, Main = 1 };

/// Name of a gun kind ("Main"); its collection's stored key starts with it.
const char* GunTypeName(GunType type);

}  // namespace game
