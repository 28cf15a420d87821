// The server tests' stand-in for Yandex, built into this program too, for the Yandex
// sign-in of the account page.
#include "server/fake_yandex.cpp"
