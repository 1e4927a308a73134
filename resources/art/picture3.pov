// SPDX-License-Identifier: GPL-3.0-or-later
// Close-up of the cupped trailing edge seen from the pressure face, on the
// inner part of the blade, so the lip shows as a rolled rim. Arrows and the word CUP are added afterwards.
#version 3.7;
#include "transforms.inc"
global_settings { assumed_gamma 1.0 max_trace_level 12 }
#declare Prop_Cup = 0.12;
// denser blade mesh so the rolled lip stays smooth this close
#declare Prop_NU = 110;
#declare Prop_NV = 110;
#include "propeller.inc"
#include "closeup.inc"

// aim at the trailing edge a little over half way out
#ifndef (CC) #declare CC = 0.6; #end
#ifndef (CN) #declare CN = 0.6; #end
#ifndef (CO) #declare CO = -0.3; #end
#ifndef (CA) #declare CA = 30; #end
#ifndef (Blur) #declare Blur = 1; #end
#declare Target = Prop_Pt(0.62, 0.97, 0);
#declare Out    = vnormalize(<Target.x, Target.y, 0>);
#declare Tang   = vnormalize(vcross(z, Out));
// local chord direction and pressure-face normal at the trailing edge
#declare Chord  = vnormalize(0.78*Tang + Prop_K*z);
#declare Face   = vnormalize(vcross(Out, Chord));
#declare Cam    = Target + CC*Chord + CN*Face + CO*Out;

camera {
  perspective
  location Cam
  look_at Target - 0.08*Chord
  sky Out
  right x*1000/630 up y angle CA
  #if (Blur)
    aperture 0.018
    focal_point Target
    blur_samples 9, 20
    confidence 0.85 variance 1/256
  #end
}

// the broad flat of the blade mirrors a graded softbox
#declare PF = Prop_Pt(0.62, 0.35, 0);
#declare RF = Closeup_Mirror(Cam, PF, Closeup_Normal(0.62, 0.35, 0));
#ifndef (FacePig) #declare FacePig = pigment { Closeup_EdgePig } #end
Closeup_Card(PF + 1.6*RF, PF, Out, <0.75, 1.6>, FacePig, 1.3)

// the curled lip mirrors a hard strip running along it
#macro LipStrip(V, S, Dist, W, Bright)
  #local A  = Prop_Pt(0.40, V, S);
  #local B  = Prop_Pt(0.85, V, S);
  #local RA = Closeup_Mirror(Cam, A, Closeup_Normal(0.40, V, S));
  #local RB = Closeup_Mirror(Cam, B, Closeup_Normal(0.85, V, S));
  #local EA = A + Dist*RA;
  #local EB = B + Dist*RB;
  Closeup_Card((EA+EB)/2, (A+B)/2, EB-EA, <W, vlength(EB-EA)/2 + 0.6>, Closeup_StripPig, Bright)
#end
LipStrip(0.93, 0, 2.0, 0.18, 2.6)
LipStrip(0.97, 1, 2.0, 0.12, 2.6)

Closeup_Room(Target, Out, 1.0)
Closeup_Backdrop(Cam, Target, 4, 2.5, 1.0)

// key light sits where the lip mirrors it, so the highlight runs along the cup
#declare PL = Prop_Pt(0.62, 0.94, 0);
#declare RL = Closeup_Mirror(Cam, PL, Closeup_Normal(0.62, 0.94, 0));
light_source { PL + 8*RL rgb <1.0,0.97,0.92>
}
light_source { Cam + 3*Out - 2*Face rgb <0.25,0.27,0.30> shadowless }

object { Propeller texture { Closeup_Steel } }
