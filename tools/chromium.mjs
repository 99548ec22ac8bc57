// The system's Chromium as the page's tests and benchmark start it: headless,
// without the sandbox (CI runs as root), and without the background services
// that reach for hosts this machine's network refuses.
export const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
export const chromiumFlags = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

// A browser from puppeteer-core, the caller's copy of it.
export const launch = (puppeteer) => puppeteer.launch({ executablePath: chromium, headless: true, args: chromiumFlags });
