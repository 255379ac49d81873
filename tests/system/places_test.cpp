// The places the drive list offers, from a mount table as the kernel words it.
#include "system/places.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sys::Place;

TEST(Places, TheRootTheHomeAndEachVolumeWhereVolumesAreMounted) {
    const std::string table =
        "/dev/sda1 / ext4 rw,relatime 0 0\n"
        "proc /proc proc rw 0 0\n"
        "/dev/sdc1 /run/media/ann/PHOTOS vfat rw 0 0\n"
        "/dev/sdb1 /media/ann/MY\\040STICK vfat rw 0 0\n"
        "/dev/sdd1 /mnt ext4 rw 0 0\n"
        "/dev/sdb1 /media/ann/MY\\040STICK vfat rw 0 0\n"  // mounted twice, listed once
        "/dev/sde1 /mnt/backup/ ext4 rw 0 0\n"
        "/dev/sdf1 /mediathek ext4 rw 0 0\n"  // not below /media
        "/dev/sdg1 /srv/mnt ext4 rw 0 0\n"
        "tmpfs /home/ann/mnt tmpfs rw 0 0\n"
        "garbage\n"
        "\n";
    EXPECT_EQ(sys::placesFrom(table, "/home/ann/"),
              (std::vector<Place>{{"/", "/"},
                                  {"~", "/home/ann"},
                                  {"/media/ann/MY STICK", "/media/ann/MY STICK"},
                                  {"/mnt", "/mnt"},
                                  {"/mnt/backup", "/mnt/backup"},
                                  {"/run/media/ann/PHOTOS", "/run/media/ann/PHOTOS"}}));
}

TEST(Places, NothingButTheRootWhenThereIsNoHomeAndNoVolume) {
    for (const std::string home : {"", "/", "relative", "//"}) {
        EXPECT_EQ(sys::placesFrom("/dev/sda1 / ext4 rw 0 0\n", home),
                  (std::vector<Place>{{"/", "/"}}))
            << home;
    }
    // A home on a volume is listed once, as the home.
    EXPECT_EQ(sys::placesFrom("/dev/sdb1 /mnt/home ext4 rw 0 0\n", "/mnt/home"),
              (std::vector<Place>{{"/", "/"}, {"~", "/mnt/home"}}));
}

}  // namespace
