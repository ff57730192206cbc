import type { WindowMode } from "./consoleState";

// Where each window mode puts the window, in logical pixels of the monitor's
// work area (the screen less its system bars). "Open" means the security
// console is open, which makes the docked window taller (or, on the right,
// wider). Positions are left unrounded; the shell rounds.

export interface WorkArea {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface WindowGeometry {
  width: number;
  height: number;
  left: number;
  top: number;
}

/** A monitor as the shell reports it: physical pixels and a scale factor. */
export interface ShellMonitor {
  scale_factor: number;
  work_area: { position: { x: number; y: number }; size: { width: number; height: number } };
}

export const COLLAPSED_HEIGHT = 120;

export function logicalWorkArea(monitor: ShellMonitor): WorkArea {
  const scale = monitor.scale_factor > 0 ? monitor.scale_factor : 1;
  const { position, size } = monitor.work_area;
  return { x: position.x / scale, y: position.y / scale, width: size.width / scale, height: size.height / scale };
}

export function windowGeometry(mode: WindowMode, open: boolean, area: WorkArea): WindowGeometry {
  const { x, y, width: W, height: H } = area;
  switch (mode) {
    case "bottom": {
      const width = Math.min(1100, W);
      const height = Math.min(open ? 730 : 330, H);
      return { width, height, left: x + (W - width) / 2, top: y + H - height };
    }
    case "right": {
      const width = Math.min(open ? 760 : 390, W);
      return { width, height: H, left: x + W - width, top: y };
    }
    case "floating": {
      const width = Math.min(1100, W);
      const height = Math.min(open ? 730 : 400, H);
      return { width, height, left: x + (W - width) / 2, top: y + (H - height) / 2 };
    }
    case "collapsed": {
      // The strip keeps its height even on a work area lower than it.
      const width = Math.min(520, W);
      return { width, height: COLLAPSED_HEIGHT, left: x + W - width, top: y + H - COLLAPSED_HEIGHT };
    }
  }
}
