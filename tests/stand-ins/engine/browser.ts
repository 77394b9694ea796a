/** Makes the browser tool server drive Debian's Chromium, where it would look for the user's Chrome. */
export const CHROMIUM_ENVIRONMENT = {
  PLAYWRIGHT_MCP_EXECUTABLE_PATH: '/usr/bin/chromium',
  PLAYWRIGHT_MCP_HEADLESS: 'true',
  PLAYWRIGHT_MCP_SANDBOX: 'false', // Chromium's own sandbox does not run as root.
};
