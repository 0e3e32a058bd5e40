namespace hs {
const char* game_version() { return "0.1.0"; }
}  // namespace hs
