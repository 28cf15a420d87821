#pragma once

// The main audio bus every sound of the program plays through.
class AudioBus {
public:
    static AudioBus &main();

    // Volume in decibels for a percentage: 20·log10(max(percent / 100, 0.001)).
    static double decibelsFor(double percent);

    void setMuted(bool muted) { muted_ = muted; }
    void setVolumeDb(double db) { volume_db_ = db; }
    bool muted() const { return muted_; }
    double volumeDb() const { return volume_db_; }
    // The linear gain a player multiplies its samples by (0 while muted).
    double gain() const;

private:
    bool muted_ = false;
    double volume_db_ = 0.0;
};
