#pragma once

// The animation a mood plays over its backdrop.
enum class Scene { None, Snow, Sunbeams, Rain, CodeRain };
