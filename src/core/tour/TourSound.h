#pragma once

// What the tour asks of the program's sound. The controller answers it,
// since only it knows whether a writing session holds the ambient sound.
class TourSound
{
public:
    virtual ~TourSound() = default;
    // One soft click for a typed character.
    virtual void keyClick() = 0;
    // The ambient sound starts for the tour; nothing when it already plays
    // for the tour.
    virtual void beginTourAmbience() = 0;
    // The tour no longer wants the ambient sound; it stops unless a writing
    // session is open. Nothing when the tour never started it.
    virtual void endTourAmbience() = 0;
};
