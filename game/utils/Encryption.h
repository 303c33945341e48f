#pragma once
// Reserved; the game's cipher is EncryptionHelper.
class Encryption {};
