// SPDX-License-Identifier: GPL-3.0-or-later
// Program icon: an outboard motor standing upright, trimmed out a little.
// Light cowl and grey leg so the outline reads against dark title bars and
// against the blue badge of the square desktop icons.
// Default: portrait framing, reduced to 70x96 with a 256-colour palette.
// Declare=Square=1: square framing for the desktop icons, composited onto
// their badge by render.sh.
#version 3.7;
#include "transforms.inc"
global_settings { assumed_gamma 1.0 max_trace_level 8 }
#declare Cowl_Colour = rgb <0.80,0.82,0.85>;
#declare Stripe_Colour = rgb <0.85,0.06,0.03>;
#declare Leg_Colour = rgb <0.16,0.17,0.19>;
#include "propeller.inc"
#include "outboard.inc"
#ifndef (Square) #declare Square = 0; #end

camera {
  orthographic
  #if (Square)
    location <-1.25, -0.28, -4.0>
    look_at <-0.47, -0.28, 0>
    right x*2.6 up y*2.6
  #else
    location <-1.25, -0.33, -4.0>
    look_at <-0.47, -0.33, 0>
    right x*0.7*2.8 up y*0.96*2.8
  #end
}
background { rgbt <1,1,1,1> }

light_source { <-6,8,-8> rgb 1.2 }
light_source { <4,2,-6> rgb 0.6 shadowless }
light_source { <-3,-2,-5> rgb 0.35 shadowless }

object { Outboard_Motor(1) rotate z*-8 }
