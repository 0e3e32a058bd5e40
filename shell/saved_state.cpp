/*
 * Each call goes straight to the preference store; the constants hold just a key and a fallback,
 * so no value is cached here.
 */
#include "shell/saved_state.h"

#include "platform/services.h"

namespace hs::saved {

int IntPref::get() const { return prefs().get_int(key, fallback); }
void IntPref::set(int value) const { prefs().set_int(key, value); }
// An absent key counts from its fallback: Spins (fallback 1) after add(-1) stores 0.
void IntPref::add(int delta) const { set(get() + delta); }
// Tells a stored value from the fallback, which get() cannot.
bool IntPref::present() const { return prefs().has_key(key); }

float FloatPref::get() const { return prefs().get_float(key, fallback); }
void FloatPref::set(float value) const { prefs().set_float(key, value); }

std::string StringPref::get() const { return prefs().get_string(key, std::string(fallback)); }
void StringPref::set(std::string_view value) const { prefs().set_string(key, value); }
bool StringPref::present() const { return prefs().has_key(key); }

int IndexedIntPref::get(int n) const { return prefs().get_int(key(n), fallback); }
void IndexedIntPref::set(int n, int value) const { prefs().set_int(key(n), value); }

void AddToRewardKey(std::string_view rewardName, int amount) {
    prefs().set_int(rewardName, prefs().get_int(rewardName, 0) + amount);
}

}  // namespace hs::saved
