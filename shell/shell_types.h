#pragma once
namespace hs {
// Registers the shell's script types and the holders of the class-level
// fields that cross scene loads. Idempotent.
void register_shell_types();
}  // namespace hs
