#pragma once
// Shader property ids the game writes often, looked up once so per-frame material writes never
// hash a name.

namespace game {

/// Ids of the shader properties the game uses, from the engine's property-name lookup. The
/// names mirror the shader property names, underscore included.
class ShaderPropertyID {
public:
    /// Id of "_MainTex" (the main texture).
    static int _MainTex();
    /// Id of "_Color" (the main colour).
    static int _Color();
    /// Id of "_DoubleColorMap" (the second colour map).
    static int _DoubleColorMap();
};

}  // namespace game
