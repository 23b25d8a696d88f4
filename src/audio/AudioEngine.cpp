/*
 * Defines the global engine pointer, null until an engine is assigned.
 */
#include "AudioEngine.h"

AudioEngine* AudioPlayer = nullptr;
